#pragma once

#include <QAbstractButton>
#include <QTest>
#include <QWidget>

namespace testsupport {

// A named control of a window; a missing one ends the test executable, as no check could go on.
template <typename T> T* child(QWidget& w, const char16_t* name) {
    T* c = w.findChild<T*>(QString::fromUtf16(name));
    if (!c)
        qFatal("missing control");
    return c;
}

inline void click(QWidget& w, const char16_t* name) {
    QTest::mouseClick(child<QAbstractButton>(w, name), Qt::LeftButton);
}

} // namespace testsupport
