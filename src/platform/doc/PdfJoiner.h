#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace doc {

// What goes into the joined file besides its pages.
struct ProprietaPdf {
    QString autore;
    QString titolo;
    QDateTime data;
};

// Joins PDF files, in the order given, into one file with the given author, title and date.
// The result opens without a password and allows printing and text extraction only. It is
// written through a checked temporary file and renamed over the old one only when whole, so a
// failure leaves the old file as it was.
// Returns an empty text on success, otherwise what went wrong.
QString unisciPdf(const QStringList& pagine, const QString& destinazione, const ProprietaPdf& proprieta);

} // namespace doc
