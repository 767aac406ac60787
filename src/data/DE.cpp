#include "data/DE.h"

#include "data/Schema.h"

namespace data {

using namespace Qt::StringLiterals;

const QStringList& DE::commandNames() {
    static const QStringList names = {
        u"Query"_s,
        u"Aree"_s,
        u"Asse"_s,
        u"AttEcono"_s,
        u"Azione"_s,
        u"AzioneDestin"_s,
        u"AzioneScolari"_s,
        u"CentroCosto"_s,
        u"CentroCostoSpesa"_s,
        u"Certif"_s,
        u"Comparto"_s,
        u"Comuni"_s,
        u"Comuni_Quartieri"_s,
        u"CorsiCompo"_s,
        u"CorsiIter"_s,
        u"CorsiIter_App"_s,
        u"CorsiOper"_s,
        u"CorsiProp"_s,
        u"CorsiSediOcc"_s,
        u"CorsiSediOccUtil"_s,
        u"CorsiStrum"_s,
        u"CorsiStrum_App"_s,
        u"DB_T_ATECO_2002"_s,
        u"Destin"_s,
        u"Domande"_s,
        u"MassimaliPar"_s,
        u"Misura"_s,
        u"PromotoriSostenitori_Compo"_s,
        u"PromotoriSostenitori_Oper"_s,
        u"PromotoriSostenitori_SediOcc"_s,
        u"PromotoriSostenitori_SediOccUtil"_s,
        u"Prov_Asse"_s,
        u"Prov_Azione"_s,
        u"Prov_Misura"_s,
        u"Province"_s,
        u"ProvinceLoghiIndir"_s,
        u"Regioni"_s,
        u"SchedePFA"_s,
        u"SchedePFA_ATECO"_s,
        u"SchedePFA_Comuni"_s,
        u"SchedePFA_SediAccreditate"_s,
        u"SchedePromotoriSostenitori"_s,
        u"Scolari"_s,
        u"Settore"_s,
        u"StatiEsteri"_s,
        u"TipoCompo"_s,
        u"TipoOper"_s,
        u"QryCompo"_s,
        u"QryCompoCorsi"_s,
        u"QryComuniProv"_s,
        u"QryDomande"_s,
        u"QryOper"_s,
        u"QrySediOccUtil"_s,
        u"QrySediOccUtilCorsi"_s,
        u"QrySchedePFA_SediAccreditate"_s,
        u"QryComuniPFA"_s,
        u"QryAttEcoPFA"_s,
        u"QrySchedePromotoriSostenitori"_s,
        u"QryCorsi"_s,
        u"QrySchedePFA"_s,
        u"qUALIFICA"_s,
        u"QryAzioneSpese"_s,
        u"SpeseViaggi"_s,
        u"CorsiOperAtt"_s,
        u"Componenti"_s,
        u"Operatori"_s,
        u"QryATSAtt"_s,
        u"QryAzioneMassimali"_s,
        u"CorsiPropSpese"_s,
        u"AzioneMassimaliPar"_s,
        u"MacrocorsiProp"_s,
        u"MacrocorsiPropSpese"_s,
        u"PartnerIntermediario"_s,
        u"SoggettiInteressati"_s,
        u"Periodi"_s,
        u"QryPartnerIntermediario"_s,
        u"QrySoggettiInteressati"_s,
        u"dbVrelMediaOre"_s,
        u"dbVrelSostegniE1"_s,
        u"dbVrelSostegniE2"_s,
        u"dbVrelViaggiE3"_s,
        u"CorsiPropSpeseApp"_s,
        u"CorsiPartnerEstero"_s,
        u"MacrocorsiPartnerEstero"_s,
    };
    return names;
}

QString DE::commandSource(QStringView commandName) {
    if (commandName.compare(u"Query", Qt::CaseInsensitive) == 0)
        return {};
    if (commandName.compare(u"qUALIFICA", Qt::CaseInsensitive) == 0)
        return u"Qualifica"_s;
    for (const QString& n : commandNames())
        if (n.compare(commandName, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

DE::DE() {
    const QStringList& names = commandNames();
    m_commands.reserve(size_t(names.size()));
    for (const QString& n : names) {
        m_index.insert(n.toLower(), int(m_commands.size()));
        m_commands.push_back(std::make_unique<db::Recordset>(&m_CorsiDB, commandSource(n)));
    }
    m_rsAppoggio = std::make_unique<db::Recordset>(&m_CorsiDB);
    m_unknown = std::make_unique<db::Recordset>();
}

DE::~DE() {
    // The recordsets go before the connection they are attached to.
    m_commands.clear();
    m_rsAppoggio.reset();
    m_unknown.reset();
    m_CorsiDB.close();
}

db::Status DE::apri(const QString& path, db::Connection::Mode mode, const QString& driver) {
    db::Status st = m_CorsiDB.open(path, mode, driver);
    if (!st.ok())
        return st;
    schema::Result r;
    {
        QSqlDatabase handle = m_CorsiDB.database();
        r = schema::createTempWorkTables(handle);
    }
    if (!r) {
        m_CorsiDB.close();
        return db::Status::error(db::ErrorCode::Sql, r.error);
    }
    registraViste();
    ImpostaConnessioneComandi();
    return {};
}

db::Recordset& DE::rs(QStringView commandName) {
    auto it = m_index.constFind(commandName.toString().toLower());
    if (it == m_index.constEnd()) {
        qWarning("DE: unknown command %s", qPrintable(commandName.toString()));
        return *m_unknown;
    }
    return *m_commands[size_t(*it)];
}

bool DE::hasCommand(QStringView commandName) const {
    return m_index.contains(commandName.toString().toLower());
}

void DE::ImpostaConnessioneComandi() {
    for (auto& c : m_commands)
        c->setConnection(&m_CorsiDB);
    m_rsAppoggio->setConnection(&m_CorsiDB);
}

void DE::registraViste() {
    m_CorsiDB.clearViews();
    for (const schema::View& v : schema::views()) {
        if (!v.writable())
            continue;
        db::ViewWrite w;
        w.baseTable = v.baseTable;
        w.key = v.key;
        for (const auto& [alias, column] : v.aliases)
            w.aliases.insert(alias, column);
        m_CorsiDB.registerView(v.name, std::move(w));
    }
}

} // namespace data
