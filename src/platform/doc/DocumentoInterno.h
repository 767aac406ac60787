#pragma once

// What the document's parts (filling, templates, layout) share; not for callers.

#include <QFont>
#include <QString>

class QByteArray;
class QPagedPaintDevice;
class QTextDocument;

namespace doc::interno {

// The documents' base font.
QFont fontBase();
// Letter spacing on every character, so that no ligature is drawn.
void senzaLegature(QTextDocument& d);
// A null page size keeps the layout from running.
void senzaImpaginare(QTextDocument& d);
// Metric look-alikes for the fonts the documents name; set once, before any thread draws.
void sostituzioniFont();
// Keeps the PDF writer's page buffers in the heap.
void bufferPdfRiusati();
// A4 with the documents' margins.
void preparaPagina(QPagedPaintDevice& dispositivo);
// Reads a template file; false, with the reason, when it is missing, too large or no text.
bool leggiModello(const QString& percorso, QByteArray& dati, QString& html, QString* errore);

} // namespace doc::interno
