#pragma once

#include <QCursor>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QWidget;

namespace ui {

// The program's pictures, drawn in code on first use and cached by name.
// Button faces are 32x32; a name ending in "D" whose stem is a face gives the greyed face
// shown on a disabled button (imgSalvaD). Names are matched without regard to case.
class Immagini final {
public:
    Immagini() = delete;

    // Null pixmap for an unknown name.
    static QPixmap picture(QStringView name);
    static bool contains(QStringView name);
    // Every face name (without the greyed variants) and the backgrounds.
    static QStringList names();
    // The greyed version of any pixmap (same size, alpha kept).
    static QPixmap greyed(const QPixmap& source);

    // Sets the tiled background picture imgSfondoForm on a window.
    static void applyBackground(QWidget* window);
    // The program's pointer over commands (picture ImgMouse).
    static QCursor cursoreMouse();

    // Backgrounds.
    static QPixmap imgSfondoForm() { return picture(u"imgSfondoForm"); }
    static QPixmap imgSfondo() { return picture(u"imgSfondo"); }

    // Button faces and their greyed variants.
    static QPixmap imgConferma() { return picture(u"imgConferma"); }
    static QPixmap imgConfermaD() { return picture(u"imgConfermaD"); }
    static QPixmap imgAnnulla() { return picture(u"imgAnnulla"); }
    static QPixmap imgAnnullaD() { return picture(u"imgAnnullaD"); }
    static QPixmap imgHelp() { return picture(u"imgHelp"); }
    static QPixmap imgHelpD() { return picture(u"imgHelpD"); }
    static QPixmap imgSalva() { return picture(u"imgSalva"); }
    static QPixmap imgSalvaD() { return picture(u"imgSalvaD"); }
    static QPixmap imgExit() { return picture(u"imgExit"); }
    static QPixmap imgExitD() { return picture(u"imgExitD"); }
    static QPixmap imgNuovo() { return picture(u"imgNuovo"); }
    static QPixmap imgNuovoD() { return picture(u"imgNuovoD"); }
    static QPixmap imgElimina() { return picture(u"imgElimina"); }
    static QPixmap imgEliminaD() { return picture(u"imgEliminaD"); }
    static QPixmap imgCance() { return picture(u"imgCance"); }
    static QPixmap imgCanceD() { return picture(u"imgCanceD"); }
    static QPixmap imgStampa() { return picture(u"imgStampa"); }
    static QPixmap imgStampaD() { return picture(u"imgStampaD"); }
    static QPixmap imgCerca() { return picture(u"imgCerca"); }
    static QPixmap imgCercaD() { return picture(u"imgCercaD"); }
    static QPixmap imgAvanti() { return picture(u"imgAvanti"); }
    static QPixmap imgAvantiD() { return picture(u"imgAvantiD"); }
    static QPixmap imgIndietro() { return picture(u"imgIndietro"); }
    static QPixmap imgIndietroD() { return picture(u"imgIndietroD"); }
    static QPixmap imgDietro() { return picture(u"imgDietro"); }
    static QPixmap imgDietroD() { return picture(u"imgDietroD"); }
    static QPixmap imgPrimo() { return picture(u"imgPrimo"); }
    static QPixmap imgPrimoD() { return picture(u"imgPrimoD"); }
    static QPixmap imgUltimo() { return picture(u"imgUltimo"); }
    static QPixmap imgUltimoD() { return picture(u"imgUltimoD"); }
    static QPixmap imgVai() { return picture(u"imgVai"); }
    static QPixmap imgVaiD() { return picture(u"imgVaiD"); }
    static QPixmap imgDuplica() { return picture(u"imgDuplica"); }
    static QPixmap imgDuplicaD() { return picture(u"imgDuplicaD"); }
    static QPixmap imgSend() { return picture(u"imgSend"); }
    static QPixmap imgSendD() { return picture(u"imgSendD"); }
    static QPixmap imgMail() { return picture(u"imgMail"); }
    static QPixmap imgOperator() { return picture(u"imgOperator"); }
    static QPixmap imgCorsi() { return picture(u"imgCorsi"); }
    static QPixmap imgStBozza() { return picture(u"imgStBozza"); }
    static QPixmap imgBackup() { return picture(u"imgBackup"); }
    static QPixmap ImgSedeLeg() { return picture(u"ImgSedeLeg"); }
    static QPixmap imgComponen() { return picture(u"imgComponen"); }
    static QPixmap imgAggiorna() { return picture(u"imgAggiorna"); }
    static QPixmap imgAggiornaD() { return picture(u"imgAggiornaD"); }
    static QPixmap ImgATS() { return picture(u"ImgATS"); }
    static QPixmap ImgATSD() { return picture(u"ImgATSD"); }
    static QPixmap ImgImpSt() { return picture(u"ImgImpSt"); }
    static QPixmap ImgMouse() { return picture(u"ImgMouse"); }
};

} // namespace ui
