/*
 * Creates each kind of form control with the object name the caller gives it and the settings
 * shared by that kind, all parented to the caller's widget. Text boxes and text areas take their
 * character rule from regola. When locked, they become read-only and take the window colour behind
 * their text. The compound builders (optionPair, confermaAnnulla, ricerca, rigaRicerca) are made
 * from the single-control ones and, when handed a layout, add a new row to it. m_ui is passed to
 * the filter of every line edit, to every text area and to every date edit.
 */
#include "platform/ui/FormBuilder.h"

#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskedDateEdit.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/Ui.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace ui {

namespace {

RegolaCasella regola(const BoxSpec& spec) {
    // A file-name box accepts every character, and every other box is limited to Codifica. The
    // spec's key filter is passed on unchanged, including when it is absent.
    return {spec.filter, spec.fileName ? Caratteri::Tutti : Caratteri::Codifica};
}

// A locked box looks like the window behind it.
void blocca(QWidget* box) {
    // Only the Base role changes, which is the fill behind the text. The text colour and the rest
    // of the palette stay as they were.
    QPalette p = box->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    box->setPalette(p);
}

} // namespace

QString FormBuilder::indexed(const QString& name, int index) {
    return name + u'_' + QString::number(index);
}

QLineEdit* FormBuilder::box(QWidget* parent, const QString& name, const Box& spec) const {
    auto* t = new QLineEdit(parent);
    t->setObjectName(name);
    t->setMaxLength(spec.maxLength);
    // AlignVCenter is always added, so a spec that gives only a horizontal alignment still centres
    // the text vertically.
    t->setAlignment(spec.alignment | Qt::AlignVCenter);
    // A width of 0 or less sets no maximum, and the layout decides the width.
    if (spec.width > 0)
        t->setMaximumWidth(spec.width);
    collegaFiltro(t, m_ui, regola(spec));
    if (spec.locked) {
        t->setReadOnly(true);
        blocca(t);
    }
    return t;
}

TextArea* FormBuilder::textArea(QWidget* parent, const QString& name, const Box& spec) const {
    auto* t = new TextArea(m_ui, regola(spec), parent);
    t->setObjectName(name);
    t->setMaxLength(spec.maxLength);
    if (spec.locked) {
        t->setReadOnly(true);
        blocca(t);
    }
    return t;
}

QLabel* FormBuilder::label(QWidget* parent, const QString& text, const QString& name) {
    auto* l = new QLabel(text, parent);
    // With an empty name the label stays unnamed and cannot be found by name.
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QComboBox* FormBuilder::list(QWidget* parent, const QString& name, int minChars) const {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    // With minChars of 0 or less the combo keeps Qt's default size policy and width.
    if (minChars > 0) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(minChars);
    }
    return c;
}

QCheckBox* FormBuilder::checkBox(QWidget* parent, const QString& name, const QString& text) const {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

FormBuilder::OptionPair FormBuilder::optionPair(QWidget* parent, const QString& yesName,
                                                const QString& noName, const QString& yesText,
                                                const QString& noText) const {
    // A box clears the other only when it becomes ticked, and unticking does nothing. That
    // clearing fires the other box's toggled(false), which its lambda ignores, so the two never
    // loop. Using the other box as the context ends the connection if that box is destroyed.
    OptionPair p{checkBox(parent, yesName, yesText), checkBox(parent, noName, noText)};
    QObject::connect(p.yes, &QCheckBox::toggled, p.no, [no = p.no](bool on) {
        if (on)
            no->setChecked(false);
    });
    QObject::connect(p.no, &QCheckBox::toggled, p.yes, [yes = p.yes](bool on) {
        if (on)
            yes->setChecked(false);
    });
    return p;
}

FormBuilder::ConfermaAnnulla FormBuilder::confermaAnnulla(QWidget* parent, QBoxLayout* into,
                                                          const QString& confermaName,
                                                          const QString& annullaName) const {
    // The row has no parent here; addLayout below makes `into` its owner.
    auto* riga = new QHBoxLayout;
    ConfermaAnnulla p{
        pictureButton(parent, confermaName, QStringLiteral("Conferma"), QStringLiteral("imgConferma")),
        pictureButton(parent, annullaName, QStringLiteral("Annulla"), QStringLiteral("imgAnnulla"))};
    // The stretch placed before the buttons pushes them to the right edge.
    riga->addStretch();
    riga->addWidget(p.conferma);
    riga->addWidget(p.annulla);
    into->addLayout(riga);
    return p;
}

FormBuilder::Ricerca FormBuilder::ricerca(QWidget* parent, const QString& caption, const QString& boxName,
                                          const QString& cercaName, const Box& spec) const {
    // The box comes first: it is first in the tab order.
    QLineEdit* b = box(parent, boxName, spec);
    QLabel* l = label(parent, caption);
    // Makes a mnemonic in the caption, if it has one, put the focus in the box.
    l->setBuddy(b);
    PictureButton* c = pictureButton(parent, cercaName, QStringLiteral("Cerca"), QStringLiteral("imgCerca"));
    c->setCaptionPlacement(PictureButton::Caption::Beside);
    return {l, b, c};
}

FormBuilder::Ricerca FormBuilder::rigaRicerca(QWidget* parent, QBoxLayout* into, const QString& caption,
                                              const QString& boxName, const QString& cercaName,
                                              const Box& spec) const {
    const Ricerca r = ricerca(parent, caption, boxName, cercaName, spec);
    auto* riga = new QHBoxLayout;
    riga->addWidget(r.etichetta);
    // With stretch factor 1 the box takes the width left over by the caption and the button.
    riga->addWidget(r.box, 1);
    riga->addWidget(r.cerca);
    into->addLayout(riga);
    return r;
}

PictureButton* FormBuilder::pictureButton(QWidget* parent, const QString& name, const QString& caption,
                                          const QString& picture, const QString& disabledPicture) const {
    auto* b = new PictureButton(caption, picture, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::StrongFocus);
    // An empty disabledPicture leaves the disabled picture unset.
    if (!disabledPicture.isEmpty())
        b->setDisabledPicture(disabledPicture);
    return b;
}

MaskedDateEdit* FormBuilder::maskedDate(QWidget* parent, const QString& name) const {
    auto* d = new MaskedDateEdit(parent, &m_ui);
    d->setObjectName(name);
    return d;
}

DataGrid* FormBuilder::grid(QWidget* parent, const QString& name) const {
    auto* g = new DataGrid(parent);
    g->setObjectName(name);
    return g;
}

} // namespace ui
