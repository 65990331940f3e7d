-- The demo's scheduled-jobs log: one entry every ten minutes, from four weeks
-- ago (or from the newest entry, when the demo ran before) up to now, so the
-- log screen always has recent rows. Safe to run again.
INSERT INTO log_cron (data_log, aplic, tip_mesaj, mesaj)
SELECT t,
       (ARRAY['sms', 'backup', 'facturi', 'stoc', 'sms', 'incasari'])[1 + n % 6],
       CASE WHEN n % 97 = 0 THEN 'EROARE'
            WHEN n % 29 = 0 THEN 'ALARMA'
            ELSE 'INFO' END,
       CASE n % 6
         WHEN 0 THEN format('Trimise %s mesaje SMS', 1 + n % 7)
         WHEN 1 THEN CASE WHEN n % 97 = 0 THEN 'Backup esuat: disc plin'
                          ELSE format('Backup incheiat in %s secunde', 20 + n % 40) END
         WHEN 2 THEN format('Facturi emise: %s', n % 13)
         WHEN 3 THEN format('Articole sub stocul minim: %s', n % 5)
         WHEN 4 THEN CASE WHEN n % 29 = 0 THEN 'Numar de telefon invalid: 07000'
                          ELSE format('Coada SMS: %s mesaje in asteptare', n % 4) END
         ELSE format('Incasari inregistrate: %s', 2 + n % 9)
       END
FROM (
  SELECT t, (extract(epoch FROM t) / 600)::bigint AS n
  FROM generate_series(
         COALESCE((SELECT max(data_log) FROM log_cron) + interval '10 minutes',
                  date_trunc('hour', localtimestamp) - interval '28 days'),
         localtimestamp,
         interval '10 minutes') AS g(t)
) AS s;
