oper.tx1
#D#,#1234#,#Formazione Orvelia Demo S.r.l.#,#PR#,#01234560123#,#Lucia Verdi#,#Orvelia#,#OV#,#12031975#,#OV#,#123456#,#1998#,#2#,#01234560123#
EOF
compo.tx1
#D#,#1234#,#1#,#SL#,#Formazione Orvelia Demo - Sede legale#,#900001#,#12100#,#Via dei Mestieri 12#,#0123#,#0123/456789#,#0123#,#0123/456790#,#0#,##,##,#851#
#D#,#1234#,#2#,#UO#,#Formazione Orvelia Demo - Sede di Montalto#,#900003#,#12200#,#Piazza del Mercato 3#,#0124#,#0124/22334#,#0124#,#0124/22335#,#0#,##,##,#851#
EOF
sediocc.tx1
#501#,#Sala convegni di Borgo Lieto#,#Via del Lago 8#,#900002#,#12101#,#0123#,#0123/998877#,#0123#,##,#0#
EOF
sediutil.tx1
#D#,#1234#,#501#
EOF
MacrocorsiProp.tx1
#D#,#1234#,#7001#,#P#,#1#,#0#,##,#7001#,#null#,#3.10IV.12#,#03#,#01#,#Tirocini in Francia per tecnici dell'accoglienza#,#PR-7001#,#null#,#1#,##,#7#,##,#12#,#N#
#D#,#1234#,#7101#,#M#,#1#,#0#,##,#7001#,#7101#,#3.10IV.12#,#03#,#01#,#Macrocorso - Tirocini in Francia per tecnici dell'accoglienza#,#null#,#null#,#1#,##,#7#,##,#12#,#N#
#D#,#1234#,#7002#,#P#,#2#,#0#,##,#7002#,#null#,#3.10IV.12#,#03#,#02#,#Lingua tedesca per operatori della logistica#,#PR-7002#,#null#,#1#,##,#null#,##,#2#,#N#
#D#,#1234#,#7102#,#M#,#2#,#0#,##,#7002#,#7102#,#3.10IV.12#,#03#,#02#,#Macrocorso - Lingua tedesca per operatori della logistica#,#null#,#null#,#1#,##,#null#,##,#2#,#N#
#D#,#1234#,#7003#,#P#,#3#,#0#,##,#7003#,#null#,#3.10IV.12#,#03#,#03#,#Visite di studio in Spagna sulle energie rinnovabili#,#PR-7003#,#null#,#1#,##,#9#,##,#12#,#N#
#D#,#1234#,#7103#,#M#,#3#,#0#,##,#7003#,#7103#,#3.10IV.12#,#03#,#03#,#Macrocorso - Visite di studio in Spagna sulle energie rinnovabili#,#null#,#null#,#1#,##,#9#,##,#12#,#N#
EOF
MacrocorsiProtocollo.tx1
#D#,#1234#,#7001#,#PROT-2026/41#,#15/01/2026#,#1#
#D#,#1234#,#7002#,#PROT-2026/42#,#15/01/2026#,#1#
#D#,#1234#,#7003#,#PROT-2026/43#,#15/01/2026#,#1#
EOF
ProgettiDetermina.tx1
#7001#,#DD 2026/111#,#02/03/2026#
#7002#,#DD 2026/112#,#02/03/2026#
#7003#,#DD 2026/113#,#02/03/2026#
EOF
MacrocorsiDestinatario.tx1
#D#,#1234#,#7101#,#170#
#D#,#1234#,#7102#,#151#
#D#,#1234#,#7103#,#149#
EOF
MacrocorsiPropSpese.tx1
#7101#,#42#,#14#,#7001#,#275#,#null#,##,#null#,#2#
#7101#,#42#,#27#,#7001#,#150#,#null#,##,#null#,#null#
#7101#,#42#,#28#,#7001#,#null#,#null#,##,#null#,#30#
#7101#,#42#,#29#,#7001#,#null#,#1#,##,#null#,#30#
#7101#,#42#,#30#,#7001#,#275#,#1#,##,#null#,#2#
#7102#,#42#,#14#,#7002#,#275#,#null#,##,#null#,#2#
#7102#,#42#,#27#,#7002#,#150#,#null#,##,#null#,#null#
#7102#,#42#,#28#,#7002#,#null#,#null#,##,#null#,#30#
#7102#,#42#,#29#,#7002#,#null#,#1#,##,#null#,#30#
#7102#,#42#,#30#,#7002#,#275#,#1#,##,#null#,#2#
#7103#,#42#,#14#,#7003#,#275#,#null#,##,#null#,#2#
#7103#,#42#,#27#,#7003#,#150#,#null#,##,#null#,#null#
#7103#,#42#,#28#,#7003#,#null#,#null#,##,#null#,#30#
#7103#,#42#,#29#,#7003#,#null#,#1#,##,#null#,#30#
#7103#,#42#,#30#,#7003#,#275#,#1#,##,#null#,#2#
EOF
PartnerIntermediari.tx1
#7101#,#Institut de l'Hôtellerie de Lyon#,#7#,#Lione#,#12 Rue Centrale#,#+33 4 7200001#,#+33 4 7200002#,#contact@ihl.example#,#Claire Martin#,#I#
#7103#,#Fundación Sol y Viento#,#9#,#Valencia#,#Calle Mayor 4#,#+34 96 000001#,#+34 96 000002#,#info@solyviento.example#,#Javier Ruiz#,#A#
EOF
