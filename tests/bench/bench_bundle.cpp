// Splits download bundles of 5 MB and 50 MB and prints throughput and peak memory: the peak
// should not grow with the bundle's size, since the splitter streams line by line.
#include "core/Cancelletto.h"
#include "platform/files/TextFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Peak resident memory of this process, in kB (VmHWM of /proc/self/status).
long peakKb() {
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // /proc files report no size: read them whole.
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Writes a bundle of about `bytes` bytes: ten sections of '#'-quoted records.
qint64 makeBundle(const QString& path, qint64 bytes) {
    files::LineWriter w(path);
    const qint64 perSection = bytes / 10;
    for (int s = 0; s < 10; ++s) {
        w.writeLine(u"file%1.tx1"_s.arg(s));
        w.writeLine(u"INSTALLAZIONE"_s);
        qint64 inSection = 0;
        for (int r = 0; inSection < perSection; ++r) {
            const QString line = u"#A#,#%1#,#Ragione sociale di prova %2 s.r.l.#,#Via Roma, %3#,#00100#,#RM#,"
                                 "#NULL#,#città#"_s.arg(s)
                                     .arg(r)
                                     .arg(r % 300);
            w.writeLine(line);
            inSection += line.size() + 2;
        }
        w.writeLine(u"EOF"_s);
    }
    w.close();
    return QFileInfo(path).size();
}

void run(const QString& folder, qint64 bytes) {
    const QString name = u"$tmpFiles.tx1"_s;
    const qint64 size = makeBundle(folder + u'/' + name, bytes);
    const long peakBefore = peakKb();
    QElapsedTimer t;
    t.start();
    QStringList expected;
    for (int s = 0; s < 10; ++s)
        expected << u"file%1.tx1"_s.arg(s);
    const core::EsitoSeparaFile result = core::SeparaFileDati(folder, name, expected);
    const qint64 ms = qMax<qint64>(1, t.elapsed());
    const long peakAfter = peakKb();
    std::printf("bundle %7.1f MB: split in %6lld ms, %7.1f MB/s; peak memory %ld kB -> %ld kB%s\n",
                double(size) / 1e6, static_cast<long long>(ms), double(size) / 1e6 / (double(ms) / 1000.0),
                peakBefore, peakAfter, result.ok ? "" : " (refused!)");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    run(dir.path(), 5'000'000);
    run(dir.path(), 50'000'000);
    return 0;
}
