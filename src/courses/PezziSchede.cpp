/*
 * Builds the small pieces the edition sheets' tabs share: titled frames, yes/no check-box rows and
 * the row of three picture buttons under a grid. The widgets come from the form builder and are
 * handed back through reference parameters, so the caller keeps pointers to them. The layouts are
 * created without a parent and only take effect once the caller, or `pulsantiRiga` itself, adds
 * them to a layout.
 */
#include "courses/PezziSchede.h"

#include "platform/ui/FormBuilder.h"
#include "platform/ui/PictureButton.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace courses {

QGroupBox* cornice(QWidget* parent, const QString& titolo, const QString& nome) {
    auto* g = new QGroupBox(titolo, parent);
    // Without a name the frame keeps Qt's empty object name, so a lookup by name cannot find it.
    if (!nome.isEmpty())
        g->setObjectName(nome);
    return g;
}

QHBoxLayout* rigaSiNo(const ui::FormBuilder& f, QWidget* parent, const QString& nomeSi, const QString& nomeNo,
                      QCheckBox*& si, QCheckBox*& no, bool spinta) {
    const auto coppia = f.optionPair(parent, nomeSi, nomeNo);
    si = coppia.yes;
    no = coppia.no;
    auto* r = new QHBoxLayout;
    r->addWidget(si);
    r->addWidget(no);
    // Without the stretch, the two boxes spread across the row's whole width.
    if (spinta)
        r->addStretch();
    return r;
}

void pulsantiRiga(const ui::FormBuilder& f, QWidget* parent, QVBoxLayout* l, const QString& ins,
                  const QString& mod, const QString& canc, ui::PictureButton*& pIns, ui::PictureButton*& pMod,
                  ui::PictureButton*& pCanc) {
    auto* r = new QHBoxLayout;
    pIns = f.pictureButton(parent, ins, u"Aggiungi riga"_s, u"imgNuovo"_s, u"imgNuovoD"_s);
    pMod = f.pictureButton(parent, mod, u"Modifica riga"_s, u"imgSalva"_s, u"imgSalvaD"_s);
    // Each button gets an enabled and a disabled image, so it still shows an image when greyed
    // out.
    pCanc = f.pictureButton(parent, canc, u"Elimina riga"_s, u"imgCance"_s, u"imgCanceD"_s);
    r->addWidget(pIns);
    r->addWidget(pMod);
    r->addWidget(pCanc);
    r->addStretch();
    l->addLayout(r);
}

} // namespace courses
