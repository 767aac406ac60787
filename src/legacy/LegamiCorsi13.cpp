// The earlier sheet's binding table: which control shows which column of the edition, in the
// order of the load, with the rules of what the load shows.
#include "legacy/LegamiCorsi13.h"

#include "legacy/Corsi13.h"
#include "legacy/VerificaCorso13.h"

#include "courses/CicloCorso.h"
#include "courses/Edizione.h"
#include "courses/LegamiCorsi.h"

#include "core/VbConv.h"

#include "platform/ui/MaskedDateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace legacy {

namespace {

using ui::Binding;
using ui::ColumnValues;
using ui::Record;

// The columns the current sheet's edition does not have.
struct Aggiunta {
    const char16_t* colonna;
    db::Value (*leggi)(const Edizione13&);
    void (*scrivi)(Edizione13&, const db::Value&);
};

const Aggiunta kAggiunte[] = {
    {u"chkPOC_3", [](const Edizione13& e) { return db::Value(e.poc(3)); },
     [](Edizione13& e, const db::Value& v) { e.setPoc(3, v.toBool()); }},
    {u"chkPOC_4", [](const Edizione13& e) { return db::Value(e.poc(4)); },
     [](Edizione13& e, const db::Value& v) { e.setPoc(4, v.toBool()); }},
    {u"chkPOC_5", [](const Edizione13& e) { return db::Value(e.poc(5)); },
     [](Edizione13& e, const db::Value& v) { e.setPoc(5, v.toBool()); }},
    {u"DesStato", [](const Edizione13& e) { return db::Value(e.desStato); },
     [](Edizione13& e, const db::Value& v) { e.desStato = v.toString(); }},
    {u"DesCert", [](const Edizione13& e) { return db::Value(e.desCert); },
     [](Edizione13& e, const db::Value& v) { e.desCert = v.toString(); }},
};

const Aggiunta* aggiunta(QStringView colonna) {
    for (const Aggiunta& a : kAggiunte)
        if (colonna.compare(QStringView(a.colonna), Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

// A count or duration box as the edition holds it: a decimal rounded half to even, an empty box 0;
// nothing for a text that is no number (the checks refuse it before any save).
std::optional<int> numero(const QString& testo) {
    return courses::NumeroCasella(testo, courses::NonNumero::Rifiuto);
}

// A box over a whole-number column: `mostrato` is the text the load puts in it. Written as the
// number the box reads; changed when that number differs from the one the load shows.
Binding casella(QLineEdit* box, const QString& colonna, std::function<QString(const Record&)> mostrato) {
    Binding b;
    b.column = colonna;
    b.control = box;
    b.load = [box, mostrato](const Record& r) { box->setText(mostrato(r)); };
    b.save = [box, colonna](ColumnValues& out) {
        out.append({colonna, db::Value(qint64(numero(box->text()).value_or(0)))});
    };
    b.changed = [box, mostrato](const Record& r) {
        const std::optional<int> n = numero(box->text());
        return !n || *n != numero(mostrato(r)).value_or(0);
    };
    return b;
}

// A yes/no pair: `mostrato` says which box the load ticks (none: both clear), `scritto` what the
// pair writes. The pair's handlers do not run: the sheet sets what depends on it afterwards.
Binding coppia(QCheckBox* si, QCheckBox* no, const QString& colonna,
               std::function<std::optional<bool>(const Record&)> mostrato, std::function<bool()> scritto) {
    Binding b;
    b.column = colonna;
    b.control = si;
    b.load = [si, no, mostrato](const Record& r) {
        const std::optional<bool> v = mostrato(r);
        const QSignalBlocker bs(si), bn(no);
        si->setChecked(v.value_or(false));
        no->setChecked(v.has_value() && !*v);
    };
    b.save = [colonna, scritto](ColumnValues& out) { out.append({colonna, db::Value(scritto())}); };
    b.changed = [mostrato, scritto](const Record& r) { return scritto() != mostrato(r).value_or(false); };
    return b;
}

// A priority box: ticked when the column is true.
Binding priorita(QCheckBox* box, const QString& colonna) {
    Binding b;
    b.column = colonna;
    b.control = box;
    b.load = [box, colonna](const Record& r) {
        box->setChecked(courses::BoolInNumero(r(colonna).toBool()) == 1);
    };
    b.save = [box, colonna](ColumnValues& out) { out.append({colonna, db::Value(box->isChecked())}); };
    b.changed = [box, colonna](const Record& r) { return box->isChecked() != r(colonna).toBool(); };
    return b;
}

// The description part of an entry "<code>  <description>".
QString descrizioneVoce(const QComboBox* c) {
    const QString t = ui::shownEntry(c);
    const qsizetype i = t.indexOf(u"  "_s);
    return i < 0 ? QString() : t.mid(i + 2);
}

int intero(const Record& r, QStringView colonna) {
    return int(r(colonna).toInt());
}

} // namespace

ui::Record recordEdizione13(const Edizione13& ed) {
    return [ed, base = courses::recordEdizione(ed)](QStringView colonna) {
        const Aggiunta* a = aggiunta(colonna);
        return a ? a->leggi(ed) : base(colonna);
    };
}

void applicaValori13(const ui::ColumnValues& valori, Edizione13& ed) {
    courses::applicaValori(valori, ed);
    for (const auto& [colonna, valore] : valori)
        if (const Aggiunta* a = aggiunta(colonna))
            a->scrivi(ed, valore);
}

void Corsi13::costruisciLegami() {
    // A list of "<code>  <description>" entries: the entry with the row's code and description
    // (codes repeat across axes); the entry's code and description are written.
    const auto voce = [this](QComboBox* lista, const QString& codice, const QString& descrizione,
                             const QString& nome) {
        Binding b;
        b.column = codice;
        b.control = lista;
        b.load = [this, lista, codice, descrizione, nome](const Record& r) {
            const QString c = ui::shownText(r(codice));
            seleziona(lista, c,
                      c.isEmpty() ? QString() : courses::testoVoce(c, ui::shownText(r(descrizione))), nome);
        };
        b.save = [lista, codice, descrizione](ColumnValues& out) {
            out.append({codice, db::Value(lista->currentData().toString())});
            out.append({descrizione, db::Value(descrizioneVoce(lista))});
        };
        b.changed = [lista, codice](const Record& r) {
            return lista->currentData().toString() != ui::shownText(r(codice));
        };
        return b;
    };
    const auto durata = [](const Record& r, QStringView colonna) {
        return core::formatNumber(intero(r, colonna), u"#,###,##0");
    };
    const auto gi = [](const Record& r) { return r(u"GI").toBool(); };

    m_legami.add(ui::label(lblCorso, u"Corso"_s).notSaved());
    m_legami.add(ui::label(lblDenCorso, u"DenCorso"_s).notSaved());
    m_legami.add(ui::textBox(txtDenSottotitolo, u"DenSottotitolo"_s));
    {
        // The macrocourse entry is the one with the edition's exact id.
        Binding b;
        b.column = u"idMacrocorso"_s;
        b.control = cmbMacrocorso;
        b.load = [this](const Record& r) {
            const int id = intero(r, u"idMacrocorso");
            seleziona(cmbMacrocorso, id == 0 ? QString() : QString::number(id), {}, u"Macrocorso"_s);
        };
        b.save = [this](ColumnValues& out) {
            out.append(
                {u"idMacrocorso"_s, db::Value(qint64(cmbMacrocorso->currentData().toString().toInt()))});
        };
        b.changed = [this](const Record& r) {
            return cmbMacrocorso->currentData().toString().toInt() != intero(r, u"idMacrocorso");
        };
        m_legami.add(std::move(b));
    }
    m_legami.add(ui::textBox(txtDenCorso, u"DenCorso"_s));
    m_legami.add(voce(cmbAsse, u"CodAsse"_s, u"DesAsse"_s, u"Asse"_s));
    m_legami.add(voce(cmbMisura, u"CodMisura"_s, u"DesMisura"_s, u"Attività"_s));
    {
        // The action sets its key, its recipient types and its route labels before the rows
        // below read them; no action leaves the labels as they are.
        Binding b = voce(cmbAzione, u"CodAzione"_s, u"DesAzione"_s, u"Azione"_s);
        const auto load = b.load;
        m_legami.add(std::move(b).loadWith([this, load](const Record& r) {
            load(r);
            if (!cmbAzione->currentData().toString().isEmpty()) {
                cmbAzione_Click();
                return;
            }
            m_ChiaveAzione.clear();
            const QSignalBlocker bd(cmbDest);
            cmbDest->clear();
            cmbDest->addItem(QString(), QString());
            cmbDest->setCurrentIndex(0);
        }));
    }
    m_legami.add(voce(cmbSpeseViaggi, u"CodStato"_s, u"DesStato"_s, u"Paese di destinazione"_s));
    m_legami.add(voce(cmbDest, u"CodDest"_s, u"DesDest"_s, u"Tipologia Destinatari"_s));
    m_legami.add(casella(txtDurataOre[0], u"DurataAnnOre"_s,
                         [durata](const Record& r) { return durata(r, u"DurataAnnOre"); }));
    // The training activity's weeks read 0 under its NO; an action without training activity shows
    // them as stored, so a save keeps them.
    m_legami.add(casella(txtDurataOre[1], u"DurataAnnOreFAD"_s, [this, durata](const Record& r) {
        return lblTipoPercorso->text() == u"non previsto" || r(u"SL").toBool() ? durata(r, u"DurataAnnOreFAD")
                                                                               : u"0"_s;
    }));
    m_legami.add(casella(txtNumAll[0], u"NumAll0"_s,
                         [](const Record& r) { return QString::number(intero(r, u"NumAll0")); }));
    m_legami.add(casella(txtNumAll[1], u"NumAll1"_s,
                         [](const Record& r) { return QString::number(intero(r, u"NumAll1")); }));
    // The special-needs tutors read 0 under NO; the total is the sum of the three boxes as shown,
    // whatever NumAll3 holds.
    m_legami.add(casella(txtNumAll[2], u"NumAll2"_s, [gi](const Record& r) {
        return gi(r) ? QString::number(intero(r, u"NumAll2")) : u"0"_s;
    }));
    m_legami.add(casella(txtNumAll[3], u"NumAll3"_s, [gi](const Record& r) {
        return QString::number(intero(r, u"NumAll0") + intero(r, u"NumAll1") +
                               (gi(r) ? intero(r, u"NumAll2") : 0));
    }));
    m_legami.add(voce(cmbCert, u"CodCert"_s, u"DesCert"_s, u"Certificazione"_s));
    m_legami.add(coppia(
        chkGISI, chkGINO, u"GI"_s, [gi](const Record& r) { return std::optional<bool>(gi(r)); },
        [this] { return !chkGINO->isChecked(); }));
    // No training activity for the action: neither box is ticked.
    m_legami.add(coppia(
        chkSLSI, chkSLNO, u"SL"_s,
        [this](const Record& r) {
            return lblTipoPercorso->text() == u"non previsto" ? std::nullopt
                                                              : std::optional<bool>(r(u"SL").toBool());
        },
        [this] { return chkSLSI->isChecked(); }));
    m_legami.add(coppia(
        chkPreSI, chkPreNo, u"pre"_s, [](const Record& r) { return std::optional<bool>(r(u"pre").toBool()); },
        [this] { return !chkPreNo->isChecked(); }));
    m_legami.add(ui::textBox(txtBando, u"Bando"_s));
    m_legami.add(ui::textBox(txtAutorita, u"Autorita"_s));
    m_legami.add(ui::textBox(txtMisura, u"Misura"_s));
    m_legami.add(ui::maskedDate(mskDataPresentazione, u"DataPresentazione"_s));
    m_legami.add(ui::maskedDate(mskDataScadenza, u"DataScadenza"_s));
    for (int k = 0; k < 6; ++k)
        m_legami.add(priorita(chkPOC[size_t(k)], u"chkPOC_"_s + QString::number(k)));
    m_legami.add(ui::textBox(txtEstremiAccordo, u"EstremiAccordo"_s));
}

} // namespace legacy
