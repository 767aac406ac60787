#pragma once

#include "platform/db/Value.h"

#include <QString>

namespace ui {
class Ui;
}

namespace core {

struct AppState;

// The line break of the messages and of the files exchanged with the server.
inline const QString CrLf = QStringLiteral("\r\n");

// The key with which [CONNESSIONE] PWD is scrambled in the settings file.
inline constexpr quint8 ChiaveCifra = 0x80;

// Null gives the empty text; a text comes back unchanged; a number gives its decimal text
// with a full stop whatever the locale ("12.5").
QString StringaDaCampo(const db::Value& campo);

// Null or a value that is not a number gives 0; otherwise the value rounded half to even.
qint32 NumeroDaCampo(const db::Value& campo);

// The element at indice (from 0) of testo split at separatore, trimmed. The empty text
// when testo is empty or the index is out of range.
QString ElementoLista(const QString& testo, const QString& separatore, int indice);

// What follows the first "-" and the one character after it, trimmed ("A - 123" -> "123").
QString TestoDopoTrattino(const QString& voce);

// Every occurrence of cerca (exact case) replaced by sostituto.
QString SostituisciTesto(const QString& testo, const QString& cerca, const QString& sostituto);

// Occurrences of cerca in testo, not overlapping; without esatto the case is ignored.
int ContaOccorrenze(const QString& testo, const QString& cerca, bool esatto);

// Every apostrophe doubled, so the text can stand between apostrophes in SQL. Null gives
// the empty text.
QString RaddoppiaApici(const db::Value& valore);
QString RaddoppiaApiciStr(const QString& testo);

// A name as the look-ups compare it: a typed curly apostrophe stands for the straight one of
// the reference tables. Case is left to the comparison (every letter, accented ones included).
QString nomePerConfronto(const QString& nome);
// True when two names are the same, case and apostrophe kind aside.
bool stessoNome(const QString& a, const QString& b);

// The value as text, with blanks appended up to n characters; a longer text is unchanged.
QString CompletaSpazi(const db::Value& valore, int n);

// testo followed by as many blanks as n minus the length of testo trimmed (none when that
// is longer than n).
QString AllineaTesto(const QString& testo, int n);

// "." when n is less than the length of testo (the text will be cut), else " ".
QString SegnoTroncamento(const QString& testo, int n);

// Shows messaggio only when the program runs with the command line "DEBUG".
void MsgDebug(ui::Ui& ui, const AppState& stato, const QString& messaggio);

// Symmetric scrambler: every character's Windows-1252 code combined with chiave by
// exclusive or. testo is consumed (left empty); applying it twice restores the text.
QString CifraXor(QString& testo, quint8 chiave);

} // namespace core
