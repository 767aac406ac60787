#pragma once

#include "platform/db/Status.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace courses {

// The rule sets that compute an edition's expense lines. Only Standard is used by the sheet;
// the others are kept beside it for comparison and are reached only by tests.
enum class RegoleSpesa { Standard, Fasce, ImportiFissi, DaFormula };

// What the sheet holds when the lines are computed, as typed.
struct IngressiSpesa {
    QString durata;         // txtDurataOre(0): days of the stay, travel days excluded
    QString giorniViaggio;  // txtNumGGviaggio
    QString sostLing;       // txtNumAllSostLing: empty counts as 0
    QString destinatari;    // txtNumAll(0)
    QString tutor;          // txtNumAll(1)
    QString accompagnatori; // txtNumAll(2)
    QString fasciaKm;       // text of cmbFasciaKm
    QString paese;          // text of cmbSpeseViaggi (its first two characters are the country)
    QString chiaveAzione;   // "asse.misura.azione"; its last two characters choose A1, A2 or A3
};

// The counts read from the inputs. Wide, so no sum or product of them overflows.
struct ConteggiSpesa {
    qint64 D = 0, T = 0, L = 0, R = 0, U = 0, E = 0;
};

// One expense line. A Null column is an empty optional; only what a rule names is written.
struct RigaSpesa {
    int codCentro = 0;
    int codSpesa = 0;
    QString calcolo;
    std::optional<qint64> giorni;
    std::optional<double> ore;
    std::optional<qint64> dest;
    std::optional<double> ucs;
    std::optional<double> totale;

    QString chiave() const { return QString::number(codCentro) + u'-' + QString::number(codSpesa); }
};

// The unit-cost tables. A rate that is not found is 0; only a real failure of the database is
// an error (`errore` set), which stops the computation.
class Tariffe {
public:
    virtual ~Tariffe() = default;
    virtual double mediaOre(const QString& tabella, qint64 giorni, db::Status& errore) = 0;
    virtual double importoFascia(const QString& fascia, db::Status& errore) = 0;
    virtual double sostegniE1(const QString& paese, const QString& colonna, db::Status& errore) = 0;
    virtual double sostegniE2(const QString& paese, const QString& colonna, db::Status& errore) = 0;
    // UCSda1a14 up to 14 days, UCSda15a60 up to 60, UCSda61a360 up to 360, then 0 unread.
    virtual double sostegniE1PerDurata(const QString& paese, qint64 giorni, db::Status& errore) = 0;
};

// The tables read from the database, with bound values.
class TariffeDb final : public Tariffe {
public:
    explicit TariffeDb(db::Connection& db)
        : m_db(db) {}
    double mediaOre(const QString& tabella, qint64 giorni, db::Status& errore) override;
    double importoFascia(const QString& fascia, db::Status& errore) override;
    double sostegniE1(const QString& paese, const QString& colonna, db::Status& errore) override;
    double sostegniE2(const QString& paese, const QString& colonna, db::Status& errore) override;
    double sostegniE1PerDurata(const QString& paese, qint64 giorni, db::Status& errore) override;

private:
    double leggi(const QString& sql, const QList<class QVariant>& parametri, db::Status& errore);
    db::Connection& m_db;
};

// What the formula rule set says while it runs: the debug-only texts, and the one box it shows.
struct AvvisiSpesa {
    std::function<void(const QString&)> debug;     // shown only in debug mode
    std::function<void(const QString&)> messaggio; // a plain box with OK
};

// The persons of the lines paid up to twelve and beyond twelve.
qint64 DestFinoADodici(qint64 r);
qint64 DestOltreDodici(qint64 r);

// Reads the counts; an empty or non-numeric count (other than the language support, which is 0
// when empty) is an error naming the field, before any line is touched.
db::Status leggiConteggi(const IngressiSpesa& in, ConteggiSpesa& out);

// Computes the lines in place with the rule set. On an error every line is as it was.
[[nodiscard]] db::Status calcolaRighe(RegoleSpesa regole, const IngressiSpesa& in,
                                      std::vector<RigaSpesa>& righe, Tariffe& tariffe,
                                      const AvvisiSpesa& avvisi = {});

// The edition whose work lines are computed.
struct EdizioneSpese {
    qint32 numDoma = 0;
    qint32 sede = 0;
    QString corso;
};

// The work lines of the edition (CorsiPropSpeseApp of this connection), in their order.
[[nodiscard]] db::Status leggiRigheLavoro(db::Connection& db, const EdizioneSpese& ed,
                                          std::vector<RigaSpesa>& righe);

// Computes the edition's work lines and writes them back in one transaction: all or nothing.
[[nodiscard]] db::Status CalcolaSpese(db::Connection& db, const EdizioneSpese& ed, const IngressiSpesa& in,
                                      RegoleSpesa regole = RegoleSpesa::Standard,
                                      const AvvisiSpesa& avvisi = {});

} // namespace courses
