-- Fills log_cron with :rows rows of a scheduled-jobs log, one every seven
-- seconds from 2025-01-01 on: seventeen jobs and thirteen kinds of Romanian
-- messages with their numbers, phone numbers, people and towns, with the
-- letters ă, â, î, ș, ț in both cases. translate(…, :'plain_from', :'plain_to')
-- turns every text into ASCII when those two are given (the ASCII twin of the
-- same log), and changes nothing when they are empty.
--
--   psql -v rows=1000000 -v plain_from= -v plain_to= -f bench/log_rows.sql
\set ON_ERROR_STOP 1
truncate log_cron;
insert into log_cron (data_log, aplic, tip_mesaj, mesaj)
select timestamp '2025-01-01' + g * interval '7 seconds',
       translate((array['sms_trimitere', 'facturare_lunară', 'backup_zilnic', 'sincronizare_stocuri',
                        'notificări_clienți', 'raport_vânzări', 'arhivare_documente', 'încasări_bancă',
                        'curățare_jurnal', 'export_contabilitate', 'reamintire_scadențe', 'import_comenzi',
                        'actualizare_prețuri', 'verificare_stoc_minim', 'trimitere_email', 'generare_avize',
                        'închidere_zi'])[g % 17 + 1], :'plain_from', :'plain_to'),
       translate((array['INFO', 'AVERTISMENT', 'INFO', 'EROARE', 'INFO', 'INFO', 'ALARMĂ', 'INFO', 'INFO',
                        'INFO', 'AVERTISMENT', 'INFO', 'AVERTISMENT'])[k + 1], :'plain_from', :'plain_to'),
       translate(case k
         when 0 then 'Trimis SMS către ' || tel || ': factura nr. ' || g % 100000 || ' a fost emisă, stare OK'
         when 1 then 'Întârziere la trimiterea SMS către ' || tel || ': rețea ocupată, reîncercare în '
                     || g % 10 + 1 || ' minute'
         when 2 then 'Sincronizare stocuri încheiată: ' || g % 500 || ' articole actualizate, ' || g % 7 || ' respinse'
         when 3 then 'Eroare la conectarea la serverul de plăți: timpul de așteptare a fost depășit după '
                     || 30 + g % 30 || ' s'
         when 4 then 'Notificare trimisă clientului ' || persoana || ' privind scadența facturii nr. ' || g % 100000
         when 5 then 'Raport zilnic de vânzări generat pentru magazinul din ' || oras
         when 6 then 'ATENȚIE: STOC MINIM ATINS PENTRU ARTICOLUL ' || 1000 + g % 9000 || ' ÎN DEPOZITUL ' || upper_oras
         when 7 then 'Încasare înregistrată: chitanța nr. ' || g % 100000 || ' în valoare de ' || 100 + g % 9000 || ',00 lei'
         when 8 then 'Backup încheiat cu succes: ' || 100 + g % 900 || ' MB scriși în ' || 5 + g % 60 || ' s'
         when 9 then 'Mesajul către ' || tel || ' a fost livrat, confirmare primită de la operator'
         when 10 then 'Reîncercare trimitere email către ' || persoana || ': cutia poștală a destinatarului este plină'
         when 11 then 'Închiderea zilei contabile a început; documente în așteptare: ' || g % 40
         else 'Întârziere la importul comenzilor din magazinul online din ' || oras || ': răspuns lent de la furnizor'
       end, :'plain_from', :'plain_to')
from (select g, g % 13 as k,
             '07' || lpad(((g::bigint * 7919) % 100000000)::text, 8, '0') as tel,
             (array['Ștefan Țăranu', 'Ioana Mureșan', 'Andrei Bălănescu', 'Cătălina Știrbu', 'Mihai Ionescu',
                    'Ana-Maria Vâlcu', 'Radu Pîrvulescu', 'Elena Dumitrașcu'])[g % 8 + 1] as persoana,
             (array['Brașov', 'Timișoara', 'Iași', 'Constanța', 'Pitești', 'Târgu Mureș', 'Bistrița', 'Câmpina',
                    'Botoșani', 'Călărași'])[g % 10 + 1] as oras,
             (array['BRAȘOV', 'TIMIȘOARA', 'IAȘI', 'CONSTANȚA', 'PITEȘTI', 'TÂRGU MUREȘ', 'BISTRIȚA', 'CÂMPINA',
                    'BOTOȘANI', 'CĂLĂRAȘI'])[(g / 13) % 10 + 1] as upper_oras
      from generate_series(1, :rows) g) s;
analyze log_cron;
