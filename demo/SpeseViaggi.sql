-- Travel-expense rows of the demo's foreign states (the shipped database holds the full table).
INSERT OR REPLACE INTO SpeseViaggi (CodStato, DesStato, ImpSett1, ImpSett2, ImpSettE, ImpViaggio, CodStato2)
VALUES ('FR', 'Francia', 420, 380, 60, 250, '7'),
       ('DE', 'Germania', 400, 360, 55, 280, '8'),
       ('ES', 'Spagna', 360, 320, 50, 300, '9');
