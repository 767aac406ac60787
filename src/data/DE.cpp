/*
 * Builds the designer's fixed set of named commands from the QD_COMANDI_DE list, with one
 * recordset per command indexed by its lower-case name. apri opens the file, creates the temporary
 * work tables, registers the writable views and rebinds every command to the connection. Name
 * lookups go through m_index. An unlisted name falls back to a recordset built without any
 * connection.
 */
#include "data/DE.h"

#include "data/Schema.h"

namespace data {

using namespace Qt::StringLiterals;

const QStringList& DE::commandNames() {
    // The names are stringized in list order, the same order as the Comando enum, so
    // commandName(Comando) and rs(Comando) index the same position.
    static const QStringList names = {
#define QD_COMANDO_NOME(nome) QStringLiteral(#nome),
        QD_COMANDI_DE(QD_COMANDO_NOME)
#undef QD_COMANDO_NOME
    };
    return names;
}

QString DE::commandSource(QStringView commandName) {
    // Query reads no table, so it returns empty. qUALIFICA is listed in a different case from its
    // table, so it is mapped to "Qualifica".
    if (commandName.compare(u"Query", Qt::CaseInsensitive) == 0)
        return {};
    if (commandName.compare(u"qUALIFICA", Qt::CaseInsensitive) == 0)
        return u"Qualifica"_s;
    // Any other listed name returns its listed spelling, so "domande" gives "Domande". Unlisted
    // names give empty.
    for (const QString& n : commandNames())
        if (n.compare(commandName, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

DE::DE() {
    const QStringList& names = commandNames();
    m_commands.reserve(size_t(names.size()));
    for (const QString& n : names) {
        // The stored index is the position in m_commands, which equals the Comando value because
        // both follow the list.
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

db::Recordset& DE::rsPerNome(QStringView commandName) {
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
    // Clearing first lets registraViste run again without registering a view twice.
    m_CorsiDB.clearViews();
    for (const schema::View& v : schema::views()) {
        // Read-only stored queries are not registered, so writes to them are not redirected to a
        // base table.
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
