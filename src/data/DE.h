#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The 84 named commands, in the designer's order: the one list from which the command ids, the
// names and the accessors come.
#define QD_COMANDI_DE(X)                                                                                     \
    X(Query)                                                                                                 \
    X(Aree)                                                                                                  \
    X(Asse)                                                                                                  \
    X(AttEcono)                                                                                              \
    X(Azione)                                                                                                \
    X(AzioneDestin)                                                                                          \
    X(AzioneScolari)                                                                                         \
    X(CentroCosto)                                                                                           \
    X(CentroCostoSpesa)                                                                                      \
    X(Certif)                                                                                                \
    X(Comparto)                                                                                              \
    X(Comuni)                                                                                                \
    X(Comuni_Quartieri)                                                                                      \
    X(CorsiCompo)                                                                                            \
    X(CorsiIter)                                                                                             \
    X(CorsiIter_App)                                                                                         \
    X(CorsiOper)                                                                                             \
    X(CorsiProp)                                                                                             \
    X(CorsiSediOcc)                                                                                          \
    X(CorsiSediOccUtil)                                                                                      \
    X(CorsiStrum)                                                                                            \
    X(CorsiStrum_App)                                                                                        \
    X(DB_T_ATECO_2002)                                                                                       \
    X(Destin)                                                                                                \
    X(Domande)                                                                                               \
    X(MassimaliPar)                                                                                          \
    X(Misura)                                                                                                \
    X(PromotoriSostenitori_Compo)                                                                            \
    X(PromotoriSostenitori_Oper)                                                                             \
    X(PromotoriSostenitori_SediOcc)                                                                          \
    X(PromotoriSostenitori_SediOccUtil)                                                                      \
    X(Prov_Asse)                                                                                             \
    X(Prov_Azione)                                                                                           \
    X(Prov_Misura)                                                                                           \
    X(Province)                                                                                              \
    X(ProvinceLoghiIndir)                                                                                    \
    X(Regioni)                                                                                               \
    X(SchedePFA)                                                                                             \
    X(SchedePFA_ATECO)                                                                                       \
    X(SchedePFA_Comuni)                                                                                      \
    X(SchedePFA_SediAccreditate)                                                                             \
    X(SchedePromotoriSostenitori)                                                                            \
    X(Scolari)                                                                                               \
    X(Settore)                                                                                               \
    X(StatiEsteri)                                                                                           \
    X(TipoCompo)                                                                                             \
    X(TipoOper)                                                                                              \
    X(QryCompo)                                                                                              \
    X(QryCompoCorsi)                                                                                         \
    X(QryComuniProv)                                                                                         \
    X(QryDomande)                                                                                            \
    X(QryOper)                                                                                               \
    X(QrySediOccUtil)                                                                                        \
    X(QrySediOccUtilCorsi)                                                                                   \
    X(QrySchedePFA_SediAccreditate)                                                                          \
    X(QryComuniPFA)                                                                                          \
    X(QryAttEcoPFA)                                                                                          \
    X(QrySchedePromotoriSostenitori)                                                                         \
    X(QryCorsi)                                                                                              \
    X(QrySchedePFA)                                                                                          \
    X(qUALIFICA)                                                                                             \
    X(QryAzioneSpese)                                                                                        \
    X(SpeseViaggi)                                                                                           \
    X(CorsiOperAtt)                                                                                          \
    X(Componenti)                                                                                            \
    X(Operatori)                                                                                             \
    X(QryATSAtt)                                                                                             \
    X(QryAzioneMassimali)                                                                                    \
    X(CorsiPropSpese)                                                                                        \
    X(AzioneMassimaliPar)                                                                                    \
    X(MacrocorsiProp)                                                                                        \
    X(MacrocorsiPropSpese)                                                                                   \
    X(PartnerIntermediario)                                                                                  \
    X(SoggettiInteressati)                                                                                   \
    X(Periodi)                                                                                               \
    X(QryPartnerIntermediario)                                                                               \
    X(QrySoggettiInteressati)                                                                                \
    X(dbVrelMediaOre)                                                                                        \
    X(dbVrelSostegniE1)                                                                                      \
    X(dbVrelSostegniE2)                                                                                      \
    X(dbVrelViaggiE3)                                                                                        \
    X(CorsiPropSpeseApp)                                                                                     \
    X(CorsiPartnerEstero)                                                                                    \
    X(MacrocorsiPartnerEstero)

namespace data {

#define QD_COMANDO_UNO(nome) +1
inline constexpr int NumeroComandi = 0 QD_COMANDI_DE(QD_COMANDO_UNO);
#undef QD_COMANDO_UNO

// A named command by id: a misspelt command does not compile.
enum class Comando : int {
#define QD_COMANDO_ID(nome) nome,
    QD_COMANDI_DE(QD_COMANDO_ID)
#undef QD_COMANDO_ID
};

// The data designer: the connection CorsiDB and one named command per table or stored query,
// each with its one shared recordset ("rs" + the command's name). A window that sets a filter
// or a sort on a command's recordset leaves it there for the next window, as the program expects.
class DE final {
public:
    DE();
    ~DE();
    DE(const DE&) = delete;
    DE& operator=(const DE&) = delete;

    db::Connection& CorsiDB() { return m_CorsiDB; }

    // Opens CorsiDB on the file, makes this connection's work tables, registers the views that
    // are written through their base table, and binds every command to the connection.
    db::Status apri(const QString& path, db::Connection::Mode mode,
                    const QString& driver = QStringLiteral("QSQLITE"));

    // The recordset of a command: rs(Comando::Domande) is rsDomande().
    db::Recordset& rs(Comando comando) { return *m_commands[size_t(comando)]; }
#define QD_COMANDO_RS(nome)                                                                                  \
    db::Recordset& rs##nome() {                                                                              \
        return rs(Comando::nome);                                                                            \
    }
    QD_COMANDI_DE(QD_COMANDO_RS)
#undef QD_COMANDO_RS

    // By the command's name (case-insensitive), for code that holds the name as data (tests);
    // an unknown name gives a recordset that never opens. Windows use the accessors above.
    db::Recordset& rsPerNome(QStringView commandName);
    bool hasCommand(QStringView commandName) const;
    // The work recordset of ad-hoc queries.
    db::Recordset& rsAppoggio() {
        return *m_rsAppoggio;
    }

    // The 84 commands, in the designer's order.
    static const QStringList& commandNames();
    static QString commandName(Comando comando) {
        return commandNames().at(int(comando));
    }
    // The table or stored query a command reads: its own name, "Qualifica" for qUALIFICA, none for Query.
    static QString commandSource(QStringView commandName);

    // Sets every command's connection to CorsiDB, then that of rsAppoggio.
    void ImpostaConnessioneComandi();
    // Registers, on CorsiDB, each stored query that is written through its base table.
    void registraViste();

private:
    db::Connection m_CorsiDB;
    std::vector<std::unique_ptr<db::Recordset>> m_commands; // in commandNames() order
    QHash<QString, int> m_index;                            // lower-case name -> command
    std::unique_ptr<db::Recordset> m_rsAppoggio;
    std::unique_ptr<db::Recordset> m_unknown;
};

// Leaves a shared named command clean when the window or step that used it goes: closed, with no
// filter and (unless the sort is to stay for the next user) no sort. pulisci() does it at once.
class ComandoPulito final {
public:
    enum class Ordine { Azzera, Mantieni };
    explicit ComandoPulito(db::Recordset& rs, Ordine ordine = Ordine::Azzera)
        : m_rs(&rs)
        , m_ordine(ordine) {}
    ~ComandoPulito() { pulisci(); }
    ComandoPulito(const ComandoPulito&) = delete;
    ComandoPulito& operator=(const ComandoPulito&) = delete;

    void pulisci() {
        if (!m_rs)
            return;
        m_rs->closeUnfiltered();
        // Closed, nothing is pending: removing the sort cannot fail.
        if (m_ordine == Ordine::Azzera)
            (void)m_rs->setSort(QString());
        m_rs = nullptr;
    }

private:
    db::Recordset* m_rs;
    Ordine m_ordine;
};

} // namespace data
