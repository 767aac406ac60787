#pragma once

#include "platform/ui/KeyFilters.h"

#include <QString>
#include <Qt>
#include <optional>

class QCheckBox;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace ui {

class DataGrid;
class MaskedDateEdit;
class PictureButton;
class TextArea;
class Ui;

// What a text box is: at most `maxLength` characters, a fixed maximum width in pixels (0: the
// layout decides), the text alignment, the key filter, whether it is locked (shown grey, taking
// no typing), and whether it names a file on this machine (any character; every other box takes
// only what the transmission file can hold).
struct BoxSpec {
    int maxLength = 32767;
    int width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    std::optional<FiltroTasti> filter = std::nullopt;
    bool locked = false;
    bool fileName = false;
};

// Builds the controls every sheet repeats, so that each window only says what is where.
//
// Naming rule: a control keeps the name it has in the business texts as its object name
// ("txtDenomi"); a control of an indexed set ("txtNumAll(0)" ... "txtNumAll(4)") is named
// with the index after an underscore: "txtNumAll_0" ... "txtNumAll_4" (see indexed()).
// Windows, the binding table and tests find controls by these names.
//
// Every text box of a window is built here, so that each one takes only the characters its rule
// allows, whether typed, pasted, dropped or committed by an input method (see collegaFiltro).
class FormBuilder {
public:
    using Box = BoxSpec;

    explicit FormBuilder(Ui& ui)
        : m_ui(ui) {}

    // "txtNumAll", 2 -> "txtNumAll_2".
    static QString indexed(const QString& name, int index);

    QLineEdit* box(QWidget* parent, const QString& name, const Box& spec = {}) const;
    // A multi-line text box; the width and alignment are the layout's.
    TextArea* textArea(QWidget* parent, const QString& name, const Box& spec = {}) const;
    // A caption; named only when a window changes it later.
    static QLabel* label(QWidget* parent, const QString& text, const QString& name = {});
    // A drop-down list the user picks from and cannot type into; wide enough for
    // `minChars` characters. Entries carry their data through QComboBox::addItem(text, data).
    QComboBox* list(QWidget* parent, const QString& name, int minChars = 40) const;
    QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& text) const;
    // Two check boxes that answer one yes/no question: ticking one clears the other; both
    // may be clear (as a stored row can leave them).
    struct OptionPair {
        QCheckBox* yes;
        QCheckBox* no;
    };
    OptionPair optionPair(QWidget* parent, const QString& yesName, const QString& noName,
                          const QString& yesText = QStringLiteral("SI"),
                          const QString& noText = QStringLiteral("NO")) const;
    // A picture button; it takes the focus when clicked, so that the leaving of the field
    // that had it runs before the command.
    PictureButton* pictureButton(QWidget* parent, const QString& name, const QString& caption,
                                 const QString& picture, const QString& disabledPicture = {}) const;
    // The "Conferma" / "Annulla" pair of a picker, right-aligned in a row added to `into`.
    struct ConfermaAnnulla {
        PictureButton* conferma;
        PictureButton* annulla;
    };
    ConfermaAnnulla confermaAnnulla(QWidget* parent, QBoxLayout* into, const QString& confermaName,
                                    const QString& annullaName) const;
    // A search of a picker: the box, its caption (the box's buddy) and a "Cerca" button with its
    // caption beside the picture; the caller places them.
    struct Ricerca {
        QLabel* etichetta;
        QLineEdit* box;
        PictureButton* cerca;
    };
    Ricerca ricerca(QWidget* parent, const QString& caption, const QString& boxName, const QString& cercaName,
                    const Box& spec) const;
    // The same in a row of its own added to `into`, the box taking the spare width.
    Ricerca rigaRicerca(QWidget* parent, QBoxLayout* into, const QString& caption, const QString& boxName,
                        const QString& cercaName, const Box& spec) const;
    MaskedDateEdit* maskedDate(QWidget* parent, const QString& name) const;
    DataGrid* grid(QWidget* parent, const QString& name) const;

private:
    Ui& m_ui;
};

} // namespace ui
