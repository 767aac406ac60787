#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QVBoxLayout;

namespace ui {

// A raised, framed panel with up to two caption lines, laid over the middle of its parent
// window while the window works ("Attendere..."). Hidden until show()n. Windows may add
// their own widgets (a progress bar, a cancel button) to contentLayout().
class WaitPanel final : public QFrame {
    Q_OBJECT
public:
    explicit WaitPanel(QWidget* parent, const QString& caption = {}, const QString& secondLine = {});

    void setCaption(const QString& text);
    QString caption() const;
    // The second line is hidden while empty.
    void setSecondLine(const QString& text);
    QString secondLine() const;
    QVBoxLayout* contentLayout() const { return m_layout; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centre();

    QLabel* m_caption = nullptr;
    QLabel* m_second = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

} // namespace ui
