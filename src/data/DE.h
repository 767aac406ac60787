#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace data {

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

    // The recordset of a command, by the command's name (case-insensitive): rs(u"Domande") is
    // rsDomande. An unknown name gives a recordset that never opens.
    db::Recordset& rs(QStringView commandName);
    bool hasCommand(QStringView commandName) const;
    db::Recordset& rsQuery() { return rs(u"Query"); }
    // The work recordset of ad-hoc queries.
    db::Recordset& rsAppoggio() { return *m_rsAppoggio; }

    // The 84 commands, in the designer's order.
    static const QStringList& commandNames();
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

} // namespace data
