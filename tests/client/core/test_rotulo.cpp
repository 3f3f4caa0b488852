#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QtTest>

#include "rotulo.h"

// A Rotulo must look like a plain label, however its text, size or look changed since it
// last drew, and wherever it moved. Two windows, one with each, are drawn in the same run and
// compared pixel by pixel. A picture laid over a background rounds an edge pixel of a letter
// now and then one step (of 255) away from the letter drawn on the background itself; nothing
// more may differ.
class TestRotulo : public QObject {
    Q_OBJECT
private slots:
    void comoUnaEtiqueta_data();
    void comoUnaEtiqueta();
    void alMoverse_data();
    void alMoverse();
};

using Cambio = std::function<void(QLabel&)>;
Q_DECLARE_METATYPE(Cambio)

namespace {

// A window with a label of class T and, when `debajo`, an orange strip beneath the label's
// lower half that must show through it, as the main window's bar would under a bulletin
// drawn in a large font.
template <class T>
struct Ventana {
    Ventana(const QString& texto, bool ajuste, bool debajo) {
        ventana.setFixedSize(320, 60);
        if (debajo) {
            auto* franja = new QFrame(&ventana);
            franja->setGeometry(0, 8, 320, 16);
            franja->setAutoFillBackground(true);
            QPalette p = franja->palette();
            p.setColor(QPalette::Window, QColor(255, 192, 128));
            franja->setPalette(p);
        }
        etiqueta = new T(&ventana);
        etiqueta->setTextFormat(Qt::PlainText);
        etiqueta->setText(texto);
        etiqueta->setWordWrap(ajuste);
        if (ajuste)
            etiqueta->setGeometry(0, 0, 313, 41);
        else
            etiqueta->adjustSize();
    }
    QImage pantalla() const { return ventana.screen()->grabWindow(ventana.winId()).toImage(); }
    QWidget ventana;
    QLabel* etiqueta = nullptr;
};

// The first pixel further than one step apart in some channel, or the difference in size.
QString diferencia(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return QString("tamaños distintos");
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1 ||
                std::abs(qBlue(p) - qBlue(q)) > 1)
                return QString("(%1, %2): %3 frente a %4")
                    .arg(x)
                    .arg(y)
                    .arg(p, 0, 16)
                    .arg(q, 0, 16);
        }
    }
    return {};
}

#define IGUALES(a, b)                           \
    do {                                        \
        const QString d = diferencia((a), (b)); \
        QVERIFY2(d.isEmpty(), qPrintable(d));   \
    } while (false)

}  // namespace

void TestRotulo::comoUnaEtiqueta_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("ajuste");  // word wrap in a fixed box, like the advertising line
    QTest::addColumn<bool>("debajo");  // something beneath the label
    QTest::addColumn<Cambio>("cambio");
    const Cambio nada = [](QLabel&) {};
    const QString largo = "Cursos de cocina, viajes a la playa y autos usados a buen precio";
    QTest::newRow("boletín") << "Feria del libro este sábado" << false << false << nada;
    QTest::newRow("sobre otro") << "Feria del libro este sábado" << false << true << nada;
    QTest::newRow("vacío") << "" << false << false << nada;
    QTest::newRow("& y <b> tal cual") << "A & B <b>x</b>" << false << false << nada;
    QTest::newRow("de derecha a izquierda") << "שלום עולם" << false << false << nada;
    QTest::newRow("aviso en varias líneas") << largo << true << false << nada;
    QTest::newRow("otro texto") << "viejo" << false << false << Cambio([](QLabel& l) {
        l.setText("Gracias por usar Parlanza");
        l.adjustSize();
    });
    QTest::newRow("otro texto, mismo ancho")
        << "uno" << false << false << Cambio([](QLabel& l) { l.setText("dos"); });
    QTest::newRow("otro color") << "Viajes" << false << false << Cambio([](QLabel& l) {
        QPalette p = l.palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 192));
        l.setPalette(p);
    });
    QTest::newRow("otro fondo") << "Viajes" << false << false << Cambio([](QLabel& l) {
        QPalette p = l.parentWidget()->palette();
        p.setColor(QPalette::Window, QColor(200, 230, 200));
        l.parentWidget()->setPalette(p);
    });
    QTest::newRow("otra letra") << "Viajes" << false << false << Cambio([](QLabel& l) {
        QFont f = l.font();
        f.setBold(true);
        l.setFont(f);
        l.adjustSize();
    });
    QTest::newRow("otro tamaño") << largo << true << false << Cambio([](QLabel& l) {
        l.resize(l.width() / 2, l.height() * 2);
    });
    QTest::newRow("deshabilitado")
        << "Viajes" << false << false << Cambio([](QLabel& l) { l.setEnabled(false); });
}

void TestRotulo::comoUnaEtiqueta() {
    QFETCH(QString, texto);
    QFETCH(bool, ajuste);
    QFETCH(bool, debajo);
    QFETCH(Cambio, cambio);
    Ventana<QLabel> plana(texto, ajuste, debajo);
    Ventana<Rotulo> rotulo(texto, ajuste, debajo);
    IGUALES(rotulo.ventana.grab().toImage(), plana.ventana.grab().toImage());
    // Drawn once above; after the change it must not show the old picture.
    cambio(*plana.etiqueta);
    cambio(*rotulo.etiqueta);
    QCOMPARE(rotulo.etiqueta->size(), plana.etiqueta->size());
    IGUALES(rotulo.ventana.grab().toImage(), plana.ventana.grab().toImage());
}

void TestRotulo::alMoverse_data() {
    QTest::addColumn<bool>("debajo");
    QTest::newRow("sobre el fondo") << false;
    QTest::newRow("sobre otro") << true;
}

// What the windows show on screen after the labels slid left, half out of the window, and up.
void TestRotulo::alMoverse() {
    QFETCH(bool, debajo);
    const QString texto = "Feria del libro este sábado en el parque";
    Ventana<QLabel> plana(texto, false, debajo);
    Ventana<Rotulo> rotulo(texto, false, debajo);
    plana.ventana.move(0, 0);
    rotulo.ventana.move(0, 100);
    for (auto* v : {&plana.ventana, &rotulo.ventana}) {
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v));
    }
    IGUALES(rotulo.pantalla(), plana.pantalla());
    const int ancho = plana.etiqueta->width();
    for (int i = 1; i <= ancho / 2 + 10; ++i) {
        for (QLabel* l : {plana.etiqueta, rotulo.etiqueta}) l->move(l->x() - 1, i / 4);
        QApplication::processEvents();
    }
    IGUALES(rotulo.pantalla(), plana.pantalla());
}

QTEST_MAIN(TestRotulo)
#include "test_rotulo.moc"
