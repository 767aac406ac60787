/*
 * Builds the wording of the program's error and concurrency boxes and turns the button the user
 * presses into a bool or an EsitoSalvataggio. testoErrore makes the "Errore <n>" heading that the
 * retry boxes put first. Each ask function shows one box through Ui::msgBox and compares the
 * answer with the single button that means "go on". The shorter overloads fill in testoErrore(st)
 * or db::messageChangedElsewhere() and delegate to the fuller form.
 */
#include "platform/ui/ErroreComune.h"

#include "platform/db/Guarded.h"

using namespace Qt::Literals::StringLiterals;

namespace ui {

QString testoErrore(int number, const QString& description) {
    // For example, 3021 and "Nessun record" give "Errore 3021" on the first line and the
    // description on the second.
    return u"Errore "_s + QString::number(number) + u'\n' + description;
}

bool chiediRiprova(Ui& ui, const db::Status& st, const Title& title) {
    // The two sentences are joined without a blank, as the box has always shown them.
    const Answer a = ui.msgBox(testoErrore(st) + u"\n\n"_s +
                                   u"Si è verificato un errore imprevisto,scegliere riprova per ritentare "
                                   u"l'operazione."_s,
                               Buttons::RetryCancel, Icon::Exclamation, title);
    return a == Answer::Retry;
}

bool chiediRiprovaAggiornamento(Ui& ui, const db::Status& st, const Title& title) {
    return chiediRiprovaAggiornamento(ui, testoErrore(st), title);
}

bool chiediRiprovaAggiornamento(Ui& ui, const QString& errore, const Title& title) {
    // These lines break with CR LF, while chiediRiprova uses plain LF.
    const Answer a = ui.msgBox(
        errore + u"\r\n\r\nSi è verificato un errore inaspettato durante l'aggiornamento del record.\r\n"
                 u"Scegliere riprova per cercare di ripetere l'operazione, altrimenti annullare."_s,
        Buttons::RetryCancel, Icon::Exclamation, title);
    return a == Answer::Retry;
}

bool chiediReinserimento(Ui& ui, const QString& title) {
    return ui.msgBox(
               u"Il record che si sta cercando di aggiornare è stato cancellato da un altro operatore.\r\n"
               u"Reinserire il record?"_s,
               Buttons::YesNo, Icon::Exclamation, title) == Answer::Yes;
}

bool chiediRilettura(Ui& ui, const QString& title) {
    return chiediRilettura(ui, db::messageChangedElsewhere(), title);
}

bool chiediRilettura(Ui& ui, const QString& motivo, const QString& title) {
    // Only Sì counts as yes; No and closing the box both give false.
    return ui.msgBox(
               motivo +
                   u"\r\n\r\nRileggere ora i dati?\r\n(No: i dati digitati restano a video, non salvati.)"_s,
               Buttons::YesNo, Icon::Exclamation, title) == Answer::Yes;
}

EsitoSalvataggio salvataggioRifiutato(Ui& ui, const QString& motivo, const QString& title,
                                      const std::function<void()>& rileggi) {
    // The reread runs only on Sì and only when a callback was given; an empty std::function is
    // skipped. The result is Fermato either way, because nothing was written.
    if (chiediRilettura(ui, motivo, title) && rileggi)
        rileggi();
    return EsitoSalvataggio::Fermato;
}

EsitoSalvataggio salvataggioRifiutato(Ui& ui, const QString& title, const std::function<void()>& rileggi) {
    return salvataggioRifiutato(ui, db::messageChangedElsewhere(), title, rileggi);
}

QString messaggioRegistrataDiNuovo(const QString& cosa) {
    return u"Nel frattempo un'altra postazione ha registrato di nuovo "_s + cosa +
           u": i dati digitati non sono stati salvati e quelli dell'altra postazione restano."_s;
}

} // namespace ui
