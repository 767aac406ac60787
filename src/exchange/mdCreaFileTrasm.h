#pragma once

#include "platform/db/Status.h"
#include "platform/db/Value.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {
class Connection;
}
namespace ui {
class Ui;
}
namespace core {
struct AppState;
struct Services;
} // namespace core

namespace exchange {

// The first "," among all characters but the last becomes "."; the rest is unchanged.
QString VirgolaInPunto(const QString& testo);
// An amount: no grouping, exactly two decimals after a point, rounded half away from zero.
QString TestoImporto(double valore);
// A quantity: rounded to 15 significant digits, a point, no exponent, no trailing zeros
// (0.30000000000000004 gives "0.3", 40 gives "40"). The empty text for a value that is no number.
QString TestoQuantita(double valore);
// "S" for yes, "N" for no.
QString BoolToSN(bool valore);

// The columns of one expense line that an expense block reads.
struct RigaSpesa {
    db::Value Giorni, Ore, Dest, UCS, TotaleSpesa;
};

// The block of one expense code, each field as "#x#,": the line's values when there is a line,
// otherwise the zeros of the code's layout; the empty text for a code outside the layouts.
// A Null hour count (five-field layout), unit cost or total cannot be written: nothing, and *errore
// says which.
std::optional<QString> ScriviBloccoSpesa(const std::optional<RigaSpesa>& riga, int codSpesa,
                                         db::Status* errore = nullptr);
// The same block appended to out (riga nullptr: no line); false, with *errore and *colonnaNulla (the
// Null column's name) set and out as it was, on a value that cannot be written.
bool aggiungiBloccoSpesa(QString& out, const RigaSpesa* riga, int codSpesa, db::Status* errore,
                         QString* colonnaNulla = nullptr);

// The expense codes of the twelve blocks of an edition, in the order they are written.
inline constexpr int CodiciBlocchi[12] = {32, 33, 34, 35, 14, 15, 26, 27, 28, 29, 30, 31};

// The writer of the transmission file of one application: QD58VREL_<n>.<group><operator> in the
// program folder, Windows-1252 with CR LF, records Z, A, C, E..., F..., G... and the trailer.
// It reads the database directly and shows its messages through the given Ui; it opens no window.
// The file is built under a temporary name and put in place only when complete: a failed creation
// leaves no file of that name. A value the file cannot hold (a character outside Windows-1252, a
// missing operator, edition name, country or partner name, a Null in an expense line) is refused,
// naming record and field; every failure is told once, by the step that met it.
class mdCreaFileTrasm final {
public:
    mdCreaFileTrasm(ui::Ui& ui, db::Connection& db, QString percorsoProgramma, bool debug);
    mdCreaFileTrasm(core::Services& servizi, const core::AppState& stato);

    // The sender's address, written in the A record; set by the caller before CreaFile.
    QString EmailMittente;
    // The name (without folder) of the file just built; "" when the last creation failed.
    QString NomeFileTrasmissione;

    // The creation's constants and the applicant keys of the records.
    QString CodiceFile;
    QString AnnoFile;
    QString DataFile;
    QString GrupOpeFile;
    qint64 OperatoreFile = 0;
    QString GrupOpeRecord;
    qint64 OperatoreRecord = 0;

    // The file date to write instead of today's (tests).
    void impostaData(QDate data) { m_data = data; }
    QString percorsoFile(const QString& nome) const { return m_cartella + nome; }

    // Builds the whole file of the application; true when it is complete on disk.
    bool CreaFile(qint32 NumDoma);
    // Names and writes the file; its name, or "" after a failure (already reported).
    QString Nomina_e_Crea(qint32 NumDoma);
    // The file name from the application's Domande row; "" (after a message) when there is none.
    QString NomeFile(qint32 NumDoma);

    // Each writer appends its line(s) to the file being built; false after reporting a failure.
    bool ScriviRec_Z(qint32 NumDoma);
    bool ScriviRec_A(qint32 NumDoma);
    bool ScriviRec_B(qint32 NumDoma); // the C record: the applicant's legal seat
    bool ScriviRec_E(qint32 NumDoma);
    bool ScriviRec_F(qint32 NumDoma);
    bool ScriviRec_G(qint32 NumDoma);
    bool scriviSoggetti(const QString& procedura, bool riprovabile, qint32 NumDoma, const QString& record,
                        const QString& tipo, const QString& sql);

private:
    // How a step ended: done; failed after its own message; failed on an error still to report.
    // A refused value: a field the file cannot hold (a character outside Windows-1252, a
    // required value missing); `stato.text` says which record, field and character.
    struct Esito {
        enum class Tipo { Ok, Segnalato, Errore, Rifiutato } tipo = Tipo::Ok;
        db::Status stato;
        static Esito ok() { return {}; }
        static Esito segnalato() { return {Tipo::Segnalato, {}}; }
        static Esito errore(db::Status s) { return {Tipo::Errore, std::move(s)}; }
        static Esito rifiutato(QString testo) {
            return {Tipo::Rifiutato, db::Status::error(db::ErrorCode::BadValue, std::move(testo))};
        }
    };
    // One field of a record with the name that a refusal shows.
    struct Campo {
        QString nome;
        QString testo;
    };

    // Runs a writer's step. An error shows the writers' message titled after the procedure; under
    // DEBUG a step marked retryable offers Riprova/Annulla instead. Lines of a failed try are dropped.
    bool esegui(const QString& procedura, bool riprovabile, const std::function<Esito()>& passo);
    void mostraErrore(const QString& procedura, int numero, const QString& descrizione);
    void anomalia(const QString& procedura, const QString& testo);
    using SpeseCorso = QHash<int, RigaSpesa>; // an edition's lines by expense code
    // The twelve blocks of an edition from the lines read with all others. A Null that a block
    // cannot write is refused, naming edition, line and field; under DEBUG it is a blocking error
    // instead, and a retry reads the edition's lines again.
    Esito blocchiSpesa(qint32 numDoma, const db::Value& sede, const db::Value& corso, const SpeseCorso& lette,
                       QString& blocchi);
    // Appends the record's line; refused when a field holds a character the file cannot hold.
    Esito aggiungi(const QString& record, const QList<Campo>& campi);
    // The same, with the record's description made only for a refusal.
    // A field that no window changes in place (`fisso`, its index) is named with its own way to mend
    // it, `comeCambiarlo`, rather than the advice to replace the character in the data.
    Esito aggiungi(const std::function<QString()>& record, const QList<Campo>& campi, qsizetype fisso = -1,
                   const QString& comeCambiarlo = {});
    QString campoDomanda(qint32 numDoma) const;

    ui::Ui& m_ui;
    db::Connection& m_db;
    QString m_cartella; // with its trailing "/"
    bool m_debug = false;
    QDate m_data;
    QStringList m_righe; // the lines of the file being built
};

} // namespace exchange
