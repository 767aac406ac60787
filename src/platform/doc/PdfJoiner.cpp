/*
 * Joins PDF files with qpdf. Each source is read into its own QPDF object and its pages are
 * appended to an empty output; an Info dictionary with author, title and dates is set, and the
 * output is written, encrypted, into memory. The bytes then go to scriviFileSicuro, whose check
 * reopens the temporary file and compares its pages with those joined before the destination is
 * replaced.
 */
#include "platform/doc/PdfJoiner.h"

#include "platform/files/ScritturaSicura.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

// qpdf's newer pointer interface only, without its transition warning.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace doc {

namespace {

// Example: an offset of +120 minutes gives +02'00', and one of -90 minutes gives -01'30'.
QString dataPdf(const QDateTime& quando) {
    // D:YYYYMMDDHHmmSS+HH'mm'
    const int scarto = quando.offsetFromUtc() / 60;
    const QChar segno = scarto < 0 ? u'-' : u'+';
    const int s = qAbs(scarto);
    auto due = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
    return u"D:"_s + quando.toString(u"yyyyMMddHHmmss"_s) + segno + due(s / 60) + u'\'' + due(s % 60) + u'\'';
}

// toStdString gives UTF-8, the encoding newUnicodeString expects.
std::string utf8(const QString& s) {
    return s.toStdString();
}

// An owner password nobody needs: the permissions are what matters.
std::string passwordProprietario() {
    // Four random 64-bit numbers in base 36, up to 13 characters each.
    QString p;
    for (int i = 0; i < 4; ++i)
        p += QString::number(QRandomGenerator::system()->generate64(), 36);
    return utf8(p);
}

} // namespace

QString unisciPdf(const QStringList& pagine, const QString& destinazione, const ProprietaPdf& proprieta) {
    if (pagine.isEmpty())
        return u"Nessuna pagina da unire."_s;
    // Checked up front, so a missing file gets a message that names it rather than a qpdf
    // exception.
    for (const QString& p : pagine) {
        if (!QFileInfo(p).isFile())
            return u"La pagina "_s + p + u" non esiste."_s;
    }
    QByteArray contenuto;
    int numeroPagine = 0;
    try {
        // The sources must outlive the writer: the pages are copied from them at write time.
        std::vector<std::unique_ptr<QPDF>> sorgenti;
        QPDF uscita;
        uscita.emptyPDF();
        QPDFPageDocumentHelper pagineUscita(uscita);
        for (const QString& p : pagine) {
            auto s = std::make_unique<QPDF>();
            s->processFile(QFile::encodeName(p).constData());
            for (QPDFPageObjectHelper& pagina : QPDFPageDocumentHelper(*s).getAllPages()) {
                // false appends the page at the end, keeping the order of the files and of their
                // pages.
                pagineUscita.addPage(pagina, false);
                ++numeroPagine;
            }
            sorgenti.push_back(std::move(s));
        }
        QPDFObjectHandle info = uscita.makeIndirectObject(QPDFObjectHandle::newDictionary());
        info.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(utf8(proprieta.autore)));
        info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(utf8(proprieta.titolo)));
        const std::string data = utf8(dataPdf(proprieta.data));
        info.replaceKey("/CreationDate", QPDFObjectHandle::newString(data));
        info.replaceKey("/ModDate", QPDFObjectHandle::newString(data));
        uscita.getTrailer().replaceKey("/Info", info);

        // Built in memory: the file itself is written, checked and put in place below.
        QPDFWriter w(uscita);
        w.setOutputMemory();
        // A new file ID is made at each write.
        w.setStaticID(false);
        const std::string proprietario = passwordProprietario();
        // AES-256 with an empty user password, so the file opens without one. Accessibility and
        // extraction are allowed; assembling, annotating, form filling and other changes are not;
        // printing is full and the metadata is encrypted.
        w.setR6EncryptionParameters("", proprietario.c_str(), true, true, false, false, false, false,
                                    qpdf_r3p_full, true);
        w.write();
        const std::shared_ptr<Buffer> b = w.getBufferSharedPointer();
        contenuto = QByteArray(reinterpret_cast<const char*>(b->getBuffer()), qsizetype(b->getSize()));
    } catch (const std::exception& e) {
        // Any qpdf failure, while reading or writing, returns its message and leaves the
        // destination untouched.
        return QString::fromLocal8Bit(e.what());
    }
    // What reached the disk must open as a PDF with every page.
    const auto verifica = [numeroPagine](const QString& temporaneo) -> QString {
        try {
            QPDF letto;
            letto.processFile(QFile::encodeName(temporaneo).constData());
            const auto n = QPDFPageDocumentHelper(letto).getAllPages().size();
            if (int(n) != numeroPagine)
                return u"il file scritto ha %1 pagine invece di %2"_s.arg(n).arg(numeroPagine);
            // Warnings mean qpdf had to recover from damage, even though the page count matched.
            if (letto.anyWarnings())
                return u"il file scritto è danneggiato"_s;
        } catch (const std::exception& e) {
            return u"il file scritto non è un PDF leggibile: "_s + QString::fromLocal8Bit(e.what());
        }
        return {};
    };
    return files::scriviFileSicuro(destinazione, contenuto, verifica);
}

} // namespace doc
