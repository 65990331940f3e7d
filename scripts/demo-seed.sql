-- The demo company's business database, loaded once after
-- tests/fixtures/schema-business.sql when scripts/demo creates it.
--
-- Log in with the company "Demo" and
--   admin / demo123   role "config": may edit the SMS recipients
--   ion   / ion123    role "operator": may read the log only

INSERT INTO eu (cod_cci, eu, eu_cui, data_incep_activitate, tara, localit, adresa,
                metoda_stoc, tip_contabilitate, data_denominare, norma, jas_ip)
VALUES ('RO4242', 'Demo Distributie SRL', 'RO4242', '2012-03-01', 'RO', 'Cluj-Napoca',
        'Str. Horea 12', 'FIFO', 'partida dubla', '2005-07-01', 8,
        'rapoarte.demo.local');

INSERT INTO emitent (emitent, emitent_corect, operator_parola, este_operator, eu_punct_lucru,
                     cod_casier_pos, magazie_sursa_default, da_nu_modif_data_listare,
                     da_nu_fact_pe_calc, functie, data_ins)
VALUES ('admin', 'Administrator', 'demo123', true, 'Sediu', 'POS1', 'M01', true, false,
        'administrator', current_date - 400),
       ('ion', 'Ion Popescu', 'ion123', true, 'Depozit', 'POS2', 'M02', false, true,
        'operator', current_date - 120);

-- The application's name is the program's title: the executable's name with
-- every letter after the first in lower case.
INSERT INTO aplicatie_mob (aplicatie_mob, activ, descriere)
VALUES ('vodododizo', true, 'Administrare SMS');

INSERT INTO aplicatie_mob_emitent (aplicatie_mob, emitent, rol)
VALUES ('vodododizo', 'admin', 'config'),
       ('vodododizo', 'ion', 'operator');

INSERT INTO sms_tip_mesaj (sms_tip_mesaj, sms_tip_mesaj_obs)
VALUES ('ALARMA', 'Alarme din joburile programate'),
       ('BACKUP', 'Rezultatul copiei de siguranta de noapte'),
       ('EROARE', 'Erori ale joburilor programate'),
       ('FACTURI', 'Facturile emise azi'),
       ('INCASARI', 'Incasarile zilei'),
       ('STOC', 'Articole sub stocul minim');

INSERT INTO sms_nr_mobil (sms_nr_mobil, sms_tip_mesaj)
VALUES ('0722100200', 'ALARMA'),
       ('0722100200', 'EROARE'),
       ('0722100200', 'BACKUP'),
       ('0744300400', 'FACTURI'),
       ('0744300400', 'INCASARI'),
       ('0755500600', 'STOC'),
       ('0755500600', 'ALARMA'),
       ('0766700800', 'FACTURI'),
       ('0766700800', 'STOC'),
       ('0788900100', 'EROARE');
