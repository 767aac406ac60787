#pragma once

// Pieces both edition sheets build their tabs from.

#include <QString>

class QGroupBox;
class QVBoxLayout;
class QWidget;

namespace ui {
class FormBuilder;
class PictureButton;
} // namespace ui

namespace courses {

// A titled frame, named when `nome` is given.
QGroupBox* cornice(QWidget* parent, const QString& titolo, const QString& nome = {});

// The three row buttons under a grid ("Aggiungi riga", "Modifica riga", "Elimina riga"), added to `l`.
void pulsantiRiga(const ui::FormBuilder& f, QWidget* parent, QVBoxLayout* l, const QString& ins,
                  const QString& mod, const QString& canc, ui::PictureButton*& pIns, ui::PictureButton*& pMod,
                  ui::PictureButton*& pCanc);

} // namespace courses
