#pragma once

// Pieces both edition sheets build their tabs from.

#include <QString>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace ui {
class FormBuilder;
class PictureButton;
} // namespace ui

namespace courses {

// A titled frame, named when `nome` is given.
QGroupBox* cornice(QWidget* parent, const QString& titolo, const QString& nome = {});

// A yes/no pair of check boxes side by side in a row, then a stretch when `spinta`; the boxes go to
// `si` and `no`.
QHBoxLayout* rigaSiNo(const ui::FormBuilder& f, QWidget* parent, const QString& nomeSi, const QString& nomeNo,
                      QCheckBox*& si, QCheckBox*& no, bool spinta = true);

// The three row buttons under a grid ("Aggiungi riga", "Modifica riga", "Elimina riga"), added to `l`.
void pulsantiRiga(const ui::FormBuilder& f, QWidget* parent, QVBoxLayout* l, const QString& ins,
                  const QString& mod, const QString& canc, ui::PictureButton*& pIns, ui::PictureButton*& pMod,
                  ui::PictureButton*& pCanc);

} // namespace courses
