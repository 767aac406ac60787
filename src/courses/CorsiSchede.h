#pragma once

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace ui {
class DataGrid;
class FormBuilder;
class MaskedDateEdit;
class PictureButton;
} // namespace ui

namespace courses {

// The six tab pages of the edition sheet. Each builds its own controls with the form builder
// and exposes them to the sheet, which binds and drives them.

// Tab 0 "Sez. 2.1": macrocourse, name, classification, country and distance band.
class SchedaClassificazione final : public QWidget {
    Q_OBJECT
public:
    SchedaClassificazione(const ui::FormBuilder& f, QWidget* parent);
    QComboBox* cmbMacrocorso;
    QLineEdit* txtProgrInter;
    QLineEdit* txtAccorpInter;
    QLineEdit* txtNumProt;
    QLineEdit* txtDataProt;
    QLineEdit* txtDenCorso;
    QLineEdit* txtDenSottotitolo;
    QComboBox* cmbAsse;
    QComboBox* cmbMisura;
    QComboBox* cmbAzione;
    QComboBox* cmbSpeseViaggi;
    QComboBox* cmbFasciaKm;
};

// Tab 1 "Sez. 2.1": certification, participants, special needs, recipient type.
class SchedaPartecipanti final : public QWidget {
    Q_OBJECT
public:
    SchedaPartecipanti(const ui::FormBuilder& f, QWidget* parent);
    QComboBox* cmbCert;
    std::array<QLineEdit*, 5> txtNumAll{};
    QCheckBox* chkGISI;
    QCheckBox* chkGINO;
    QComboBox* cmbDest;
};

// Tab 2 "Sez. 2.1": durations, travel days, language support, prior funding.
class SchedaDurata final : public QWidget {
    Q_OBJECT
public:
    SchedaDurata(const ui::FormBuilder& f, QWidget* parent);
    std::array<QLineEdit*, 2> txtDurataOre{};
    QLineEdit* txtNumGGviaggio;
    QCheckBox* chkSLSI;
    QCheckBox* chkSLNO;
    QLineEdit* txtNumAllSostLing;
    QLabel* lblSostLing;
    QLabel* lblATTIVITA;
    QLabel* lblPercorso;
    QLabel* lblTipoPercorso;
    QLabel* lblMinMaxGG;
    QCheckBox* chkPreSI;
    QCheckBox* chkPreNo;
    QWidget* FraPrec;
    QLineEdit* txtBando;
    QLineEdit* txtAutorita;
    QLineEdit* txtMisura;
    ui::MaskedDateEdit* mskDataPresentazione;
    ui::MaskedDateEdit* mskDataScadenza;
};

// Tab 3 "Sez. 2.2": the expense estimate.
class SchedaPreventivo final : public QWidget {
    Q_OBJECT
public:
    SchedaPreventivo(const ui::FormBuilder& f, QWidget* parent);
    QWidget* FraSpese;
    ui::DataGrid* grdSpese;
    QLabel* lblTotale;
    ui::PictureButton* CmdModSpesa;
};

// Tab 4 "Sez. 2.3": priorities, agreements and foreign partners.
class SchedaPriorita final : public QWidget {
    Q_OBJECT
public:
    SchedaPriorita(const ui::FormBuilder& f, QWidget* parent);
    std::array<QCheckBox*, 6> chkPOC{};
    QLineEdit* txtEstremiAccordo;
    ui::DataGrid* GrdPartnerEstero;
    ui::PictureButton* CmdInsPartner;
    ui::PictureButton* CmdModPartner;
    ui::PictureButton* CmdCancPartner;
};

// Tab 5 "Sez. 2.4": other interested subjects.
class SchedaSoggetti final : public QWidget {
    Q_OBJECT
public:
    SchedaSoggetti(const ui::FormBuilder& f, QWidget* parent);
    ui::DataGrid* GrdSoggetti;
    ui::PictureButton* CmdInsSoggetto;
    ui::PictureButton* CmdModSoggetto;
    ui::PictureButton* CmdCancSoggetto;
};

} // namespace courses
