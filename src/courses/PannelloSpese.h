#pragma once

#include "platform/db/Status.h"

#include <QFrame>
#include <QHash>
#include <QString>
#include <optional>

class QLabel;
class QSqlQuery;
class QLineEdit;
class QVBoxLayout;

namespace db {
class Connection;
}
namespace ui {
class Ui;
}

namespace courses {

// The four cells a panel row may have.
enum class Cella { Sett, Ore, Dest, UCS };

// How a cell is filled, by its mode code: from its source and fixed ("0".."5" in character
// order, or "F"), computed ("C"), free to type ("L"), from the country's weekly or travel
// amounts ("TS", "TV"); any other code leaves the cell alone.
enum class ModoCella { Fonte, Calcolata, Libera, Fissa, ImportoSettimane, ImportoViaggio, Nessuno };
ModoCella modoCella(const QString& codice);

// A cell's factor in its row total: its text as a number, 0 when empty or not a number; a cell
// the row lacks (nullptr) counts 1.
double valoreCella(const QLineEdit* cella);

// The amount of a stay of n weeks: one week, two weeks, or two weeks plus each further week;
// nothing below one week.
std::optional<double> importoSettimane(qint64 n, double sett1, double sett2, double settE);

// The computed cell: 30 per cent of weeks x persons x hours of another row, rounded down.
qint64 trentaPerCento(double sett, double dest, double ore);

// The factors of the row a computed cell refers to.
struct FattoriRiferimento {
    double sett = 0;
    double dest = 0;
    double ore = 0;
};

// What the panel reads of the sheet when it fills its cells.
struct SchedaPannello {
    QString chiaveAzione;        // "asse.misura.azione"
    bool mostraEdizione = false; // an edition is shown, or a new one is being entered
    bool bloccata = false;       // the application may no longer change
    QString paese;               // text of the country list: its first word is the code
    QStringList durataOre;       // txtDurataOre(0..1)
    QStringList numAll;          // txtNumAll(0..4)
};

// The older presentation of the estimate: one row per cost item of the action (rows 6 to 20),
// with the cells for weeks, hours, persons and unit cost and the row total. Nothing in the
// sheet shows it; its rows start hidden. It never writes the edition's own total.
class PannelloSpese final : public QFrame {
    Q_OBJECT
public:
    PannelloSpese(ui::Ui& ui, db::Connection& db, QWidget* parent = nullptr);

    // The row of a cost item, or nullptr when the panel has none.
    QFrame* FraSpesa(int riga) const { return m_righe.value(riga).frame; }
    QLineEdit* cella(Cella c, int riga) const;
    QLabel* lblTot(int riga) const { return m_righe.value(riga).totale; }
    // Cost items of the rows shown, top to bottom.
    QList<int> righeMostrate() const;

    // Shows the rows of the action's cost items in their order; hides the others.
    [[nodiscard]] db::Status MostraPannelloSpese(const QString& chiaveAzione);
    // Hides every row and reads the action's cost items without using them (no action: nothing).
    [[nodiscard]] db::Status LeggiSpeseAzione(const QString& chiaveAzione);
    // Weeks, persons and hours of a row for a computed cell that refers to it; a missing hours
    // cell reads 0. Nothing while the row lacks weeks or persons, or either is empty.
    std::optional<FattoriRiferimento> fattoriRiferimento(int riga) const;
    // Fills the cells of the action's cost items from their ceilings. A failure shows the common
    // error box (title "AggControl"); Annulla abandons the fill.
    bool CaricaPannelloSpese(const SchedaPannello& scheda);
    // Empties every cell.
    void PulisciPannelloSpese();
    // The sum of the row totals.
    double totalePannello() const;

    void CalcolaTotaleRiga(int riga);

signals:
    // A row total's caption changed.
    void totaleRigaCambiato(int riga);

private:
    struct Riga {
        QFrame* frame = nullptr;
        QLineEdit* sett = nullptr;
        QLineEdit* ore = nullptr;
        QLineEdit* dest = nullptr;
        QLineEdit* ucs = nullptr;
        QLabel* totale = nullptr;
    };
    db::Status impostaCella(QLineEdit* cella, const QString& codice, const QString& fonte, int pos,
                            const SchedaPannello& scheda);
    db::Status caricaUnaVolta(const SchedaPannello& scheda);
    // Every row hidden, then `q` run on the action's cost items in their order (`colonne` of them).
    db::Status vociAzione(const QString& chiaveAzione, const QString& colonne, QSqlQuery& q);
    void txtUCS_Change(int riga);

    ui::Ui& m_ui;
    db::Connection& m_db;
    QVBoxLayout* m_layout = nullptr;
    QHash<int, Riga> m_righe;
    bool m_inFormato = false;
};

} // namespace courses
