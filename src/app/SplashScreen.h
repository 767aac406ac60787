#pragma once

#include <QWidget>

namespace app {

// The splash screen shown during start-up: the call's name and the program's version.
class SplashScreen final : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);
    QString versione() const;

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace app
