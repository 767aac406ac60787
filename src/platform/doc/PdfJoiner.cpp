#include "platform/doc/PdfJoiner.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>

// qpdf's newer pointer interface only, without its transition warning.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace doc {

namespace {

QString dataPdf(const QDateTime& quando) {
    // D:YYYYMMDDHHmmSS+HH'mm'
    const int scarto = quando.offsetFromUtc() / 60;
    const QChar segno = scarto < 0 ? u'-' : u'+';
    const int s = qAbs(scarto);
    auto due = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
    return u"D:"_s + quando.toString(u"yyyyMMddHHmmss"_s) + segno + due(s / 60) + u'\'' + due(s % 60) + u'\'';
}

std::string utf8(const QString& s) {
    return s.toStdString();
}

// An owner password nobody needs: the permissions are what matters.
std::string passwordProprietario() {
    QString p;
    for (int i = 0; i < 4; ++i)
        p += QString::number(QRandomGenerator::system()->generate64(), 36);
    return utf8(p);
}

} // namespace

QString unisciPdf(const QStringList& pagine, const QString& destinazione, const ProprietaPdf& proprieta) {
    if (pagine.isEmpty())
        return u"Nessuna pagina da unire."_s;
    for (const QString& p : pagine) {
        if (!QFileInfo(p).isFile())
            return u"La pagina "_s + p + u" non esiste."_s;
    }
    QTemporaryFile temp(destinazione + u".XXXXXX"_s);
    if (!temp.open())
        return u"Impossibile scrivere nella cartella di "_s + destinazione + u": "_s + temp.errorString();
    temp.close();
    try {
        // The sources must outlive the writer: the pages are copied from them at write time.
        std::vector<std::unique_ptr<QPDF>> sorgenti;
        QPDF uscita;
        uscita.emptyPDF();
        QPDFPageDocumentHelper pagineUscita(uscita);
        for (const QString& p : pagine) {
            auto s = std::make_unique<QPDF>();
            s->processFile(QFile::encodeName(p).constData());
            for (QPDFPageObjectHelper& pagina : QPDFPageDocumentHelper(*s).getAllPages())
                pagineUscita.addPage(pagina, false);
            sorgenti.push_back(std::move(s));
        }
        QPDFObjectHandle info = uscita.makeIndirectObject(QPDFObjectHandle::newDictionary());
        info.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(utf8(proprieta.autore)));
        info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(utf8(proprieta.titolo)));
        const std::string data = utf8(dataPdf(proprieta.data));
        info.replaceKey("/CreationDate", QPDFObjectHandle::newString(data));
        info.replaceKey("/ModDate", QPDFObjectHandle::newString(data));
        uscita.getTrailer().replaceKey("/Info", info);

        // The writer keeps the name's pointer until it writes: the bytes must outlive it.
        const QByteArray nomeFile = QFile::encodeName(temp.fileName());
        QPDFWriter w(uscita, nomeFile.constData());
        w.setStaticID(false);
        const std::string proprietario = passwordProprietario();
        w.setR6EncryptionParameters("", proprietario.c_str(), true, true, false, false, false, false,
                                    qpdf_r3p_full, true);
        w.write();
    } catch (const std::exception& e) {
        QFile::remove(temp.fileName());
        return QString::fromLocal8Bit(e.what());
    }
    QFile::remove(destinazione);
    if (!QFile::rename(temp.fileName(), destinazione)) {
        QFile::remove(temp.fileName());
        return u"Impossibile scrivere il file "_s + destinazione + u"."_s;
    }
    temp.setAutoRemove(false);
    return {};
}

} // namespace doc
