-- Rows of the reference tables that the shipped database holds (the demo needs only its own states).
INSERT OR REPLACE INTO SpeseViaggi (CodStato, DesStato, ImpSett1, ImpSett2, ImpSettE, ImpViaggio, CodStato2)
VALUES ('FR', 'Francia', 420, 380, 60, 250, '7'),
       ('DE', 'Germania', 400, 360, 55, 280, '8'),
       ('ES', 'Spagna', 360, 320, 50, 300, '9');

-- Unit-cost tables that the edition sheet and its expense computation read (also shipped with the
-- database): daily subsistence by country, study-visit rate, travel by distance band, tutor hours.
INSERT OR REPLACE INTO dbVrelSostegniE1 (Paese, Denom, UCSda1a14, UCSda15a367, UCSda15a60, UCSda61a360)
VALUES ('DE', 'Germania', 108, 76, 76, 58),
       ('ES', 'Spagna', 96, 67, 67, 52),
       ('FR', 'Francia', 112, 78, 78, 60);
INSERT OR REPLACE INTO dbVrelSostegniE2 (Paese, UCSda1a14, Denom)
VALUES ('DE', 135, 'Germania'), ('ES', 120, 'Spagna'), ('FR', 140, 'Francia');
INSERT OR REPLACE INTO dbVrelViaggiE3 (FasciaKM, Importo)
VALUES ('da 100 a 499 km', 180), ('da 500 a 1999 km', 275), ('da 2000 a 2999 km', 360);
INSERT OR REPLACE INTO dbVrelMediaOre (Tabella, GiornoDa, GiornoA, MediaOre)
VALUES ('A', 1, 56, 2.5), ('A', 57, 112, 2), ('A', 113, 168, 1), ('A', 169, 999, 0.5),
       ('B', 1, 999, 6), ('C', 1, 999, 3);

-- The expense lines a new edition starts from, one set per action of the demo: its own first line
-- (42-6 A1, 42-7 A2, 42-26 A3, which tell the action of saved lines), then travel and stay.
INSERT OR REPLACE INTO CorsiPropSpeseModelli
    (CodAsse, CodMisura, CodAzione, CodCentro, CodSpesa, DescrizioneSpesa, EtiGG, Giorni, EtiORE, Ore,
     EtiTtutorDest, Dest, EtiEuro, UCS, EtiTotale, TotaleSpesa, Calcolo, posizione)
VALUES ('3.10IV.12', '03', '01', 42, 6, 'Preparazione linguistica e culturale', 'Giorni', NULL, 'Ore', NULL,
        'Destinatari', NULL, 'Euro', NULL, 'Totale', 800, 'importo forfettario', 1),
       ('3.10IV.12', '03', '02', 42, 7, 'Organizzazione del corso transnazionale', 'Giorni', NULL, 'Ore', NULL,
        'Destinatari', NULL, 'Euro', NULL, 'Totale', 1200, 'importo forfettario', 1),
       ('3.10IV.12', '03', '03', 42, 26, 'Tutoraggio della visita', 'Giorni', NULL, 'Ore', NULL,
        'Destinatari', NULL, 'Euro', 25, 'Totale', NULL, 'giorni x ore medie x destinatari x importo orario',
        1);
INSERT OR REPLACE INTO CorsiPropSpeseModelli
    (CodAsse, CodMisura, CodAzione, CodCentro, CodSpesa, DescrizioneSpesa, EtiGG, Giorni, EtiORE, Ore,
     EtiTtutorDest, Dest, EtiEuro, UCS, EtiTotale, TotaleSpesa, Calcolo, posizione)
SELECT '3.10IV.12', '03', a.az, 42, v.cod, v.descr, 'Giorni', NULL, 'Ore', NULL, v.chi, NULL, 'Euro', v.ucs,
       'Totale', NULL, v.calcolo, v.pos
FROM (SELECT '01' AS az UNION ALL SELECT '02' UNION ALL SELECT '03') a,
     (SELECT 14 AS cod, 'Viaggio dei destinatari' AS descr, 'Destinatari' AS chi, NULL AS ucs,
             'destinatari x importo della fascia chilometrica' AS calcolo, 2 AS pos
      UNION ALL SELECT 27, 'Assicurazione e visti dei destinatari', 'Destinatari', 150,
             'destinatari x importo unitario', 3
      UNION ALL SELECT 28, 'Soggiorno dei destinatari', 'Destinatari', NULL,
             'destinatari x giorni x tariffa giornaliera del paese', 4
      UNION ALL SELECT 29, 'Soggiorno degli accompagnatori', 'Accompagnatori', NULL,
             'accompagnatori x giorni x tariffa giornaliera del paese', 5
      UNION ALL SELECT 30, 'Viaggio degli accompagnatori', 'Accompagnatori', NULL,
             'accompagnatori x importo della fascia chilometrica', 6) v;
