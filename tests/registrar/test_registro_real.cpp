#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "archivoprueba.h"
#include "cajasprueba.h"
#include "configuracion.h"
#include "flogin.h"
#include "fregistrar.h"
#include "power.h"
#include "proceso.h"

// registrar and sock's login against a real directory process: an account made by one is
// good for the other.
class TestRegistroReal : public QObject {
    Q_OBJECT
private slots:
    void registrarYLuegoEntrar();
};

namespace {

}  // namespace

void TestRegistroReal::registrarYLuegoEntrar() {
    QTemporaryDir base, carpeta;
    ProcesoDirectorio directorio;
    QString error;
    QVERIFY2(directorio.arrancar(base.filePath("directorio.db"), {}, &error), qPrintable(error));
    QFile conf(carpeta.filePath("parlanza.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("directorio=" + directorio.base().toUtf8() + "\n");
    conf.close();
    CajasPrueba cajas;

    const QStringList valores{"juanp",    "Juan Pérez", "juan@x.example", "",
                              "San José", "Perú",       "abc12",          "abc12"};
    auto registrar = [&] {
        Fregistrar w(carpeta.path());
        w.show();
        for (int i = 0; i < Fregistrar::kCampos; ++i) w.txt[i]->setText(valores[i]);
        QTest::mouseClick(w.Ok[0], Qt::LeftButton);
    };
    registrar();
    QCOMPARE(cajas.avisos,
             QStringList{"Fue registrado Satisfactoriamente en el servidor, Gracias Por su "
                         "preferencia"});
    QCOMPARE(leerArchivo(carpeta.filePath(kArchivoConfiguracion)),
             QByteArray("juanp:Juan P\xe9rez:juan@x.example::San Jos\xe9:Per\xfa:\r\n"));

    // The same nick a second time is taken.
    cajas.avisos.clear();
    registrar();
    QCOMPARE(cajas.avisos, QStringList{"El nick juanp Ya está en uso eliga otro"});

    // sock's login with that account: accepted, and the file now holds what the directory
    // returned, written the login's way.
    power::reiniciar();
    power::carpeta = carpeta.path();
    power::ajustes = leerAjustes(carpeta.path());
    Flogin login;
    login.show();
    login.txt[0]->setText("juanp");
    login.txt[1]->setText("abc12");
    QTest::mouseClick(login.Ok, Qt::LeftButton);
    QCOMPARE(cajas.avisos.size(), 1);
    QCOMPARE(login.result(), int(QDialog::Accepted));
    QCOMPARE(leerArchivo(carpeta.filePath(kArchivoConfiguracion)),
             QByteArray("juanp:Juan P\xe9rez:juan@x.example::San Jos\xe9:Per\xfa:"));
}

QTEST_MAIN(TestRegistroReal)
#include "test_registro_real.moc"
