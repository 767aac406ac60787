#include "app/Application.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

namespace app {

int run(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow w;
    w.setObjectName(QStringLiteral("Main"));
    w.setWindowTitle(QStringLiteral(" QD58VREL Comunicazione di Avvio Edizioni -  Piani Orvelia 2019"));
    w.setCentralWidget(new QLabel(QStringLiteral("Avvio in corso")));
    w.resize(800, 600);
    w.show();
    return application.exec();
}

} // namespace app
