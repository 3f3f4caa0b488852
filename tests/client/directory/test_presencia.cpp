/*
 * Exercises Finfo's exchanges with the directory: announcing the user's address, checking each
 * contact's presence, and the lookups buscanick, llaman and quienes. Each runs against a
 * ServidorPrueba whose base URL init makes power::servidor. Every test scripts an answer or a
 * silence for one CGI path and calls a Finfo method directly. It then checks the single POST the
 * server received, through unica, along with what the call returned or left in the list, in a
 * Fintro window's status label and in the cursor. The data rows cover answers that carry data, the
 * literal "Error", empty bodies, server errors and no answer at all.
 */
#include <QApplication>
#include <QLabel>
#include <QTreeWidget>
#include <QtTest>

#include "consulta.h"
#include "finfo.h"
#include "fintro.h"
#include "lista.h"
#include "power.h"
#include "servidorprueba.h"

// Presence registration, the contact check and the three lookups, against a scripted
// directory on loopback.
class TestPresencia : public QObject {
    Q_OBJECT
private slots:
    void init();
    void registraLaDireccionAnunciada_data();
    void registraLaDireccionAnunciada();
    void chequeaCadaContactoEnOrden();
    void chequeoSinContactos();
    void buscanick_data();
    void buscanick();
    void llaman_data();
    void llaman();
    void quienes_data();
    void quienes();

private:
    // Form body of the lookups: the nick or address, then today's date as day, month and
    // four-digit year run together, with ".txt" appended.
    static QByteArray conFecha(const QByteArray& valor) {
        return "nick=" + valor + "&fec=" + QDate::currentDate().toString("ddMMyyyy").toLatin1() +
               ".txt";
    }
    // The directory answers `ruta` with `respuesta` and HTTP status `estado`; 0: never.
    void contestar(const QByteArray& ruta, const QByteArray& respuesta, int estado) {
        if (estado)
            servidor->responder(ruta, respuesta, estado);
        else
            servidor->callar(ruta);
        power::campos[2] = "de antes";  // what an earlier split left
    }
    // The one request the directory received: its path, form header and exact body.
    void unica(const QByteArray& ruta, const QByteArray& cuerpo) {
        // Exactly one request is allowed, so a method that retried or asked twice fails here.
        QCOMPARE(servidor->peticiones.size(), 1);
        const ServidorPrueba::Peticion& p = servidor->peticiones[0];
        QCOMPARE(p.metodo, QByteArray("POST"));
        QCOMPARE(p.ruta, ruta);
        QCOMPARE(p.tipo, QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(p.cuerpo, cuerpo);
    }

    std::unique_ptr<ServidorPrueba> servidor;
    std::unique_ptr<Finfo> finfo;
};

void TestPresencia::init() {
    power::reiniciar();
    servidor = std::make_unique<ServidorPrueba>();
    // Unlike the login test, the directory address is set directly, so no login is needed to reach
    // it.
    power::servidor = servidor->base();
    finfo = std::make_unique<Finfo>();
    // A short wait, so the rows where the server never answers finish quickly.
    finfo->perl->setEspera(500);
}

void TestPresencia::registraLaDireccionAnunciada_data() {
    QTest::addColumn<QByteArray>("respuesta");
    QTest::addColumn<bool>("conIntro");
    QTest::newRow("aceptada, con la ventana de conexión") << QByteArray("ok") << true;
    QTest::newRow("Error sigue igual") << QByteArray("Error") << true;
    QTest::newRow("sin ventana de conexión") << QByteArray("ok") << false;
}

void TestPresencia::registraLaDireccionAnunciada() {
    QFETCH(QByteArray, respuesta);
    QFETCH(bool, conIntro);
    power::minick = "Ana María";
    power::ajustes.direccion = QHostAddress("127.0.0.5");
    servidor->responder("/cgi-bin/addnick.pl", respuesta);
    // QPointer lets the lambda below test for a window that some rows do not create. The window is
    // a child of finfo and is destroyed with it.
    QPointer<Fintro> intro = conIntro ? new Fintro(finfo.get()) : nullptr;
    power::arrancando = 1;
    finfo->intro = intro.data();

    QString mientras;
    // Records the status label at the moment the request arrives, to see what the window shows
    // while waiting.
    connect(servidor.get(), &ServidorPrueba::recibida, this,
            [&] { mientras = intro ? intro->say[1]->text() : QString(); });
    finfo->cmdlogin_Click();

    // The ip field carries power::ajustes.direccion as set above, and the nick goes with its í as
    // one byte.
    unica("/cgi-bin/addnick.pl", QByteArray("nick=Ana Mar\xed"
                                            "a&ip=127.0.0.5&fec=") +
                                     QDate::currentDate().toString("ddMMyyyy").toLatin1() + ".txt");
    QVERIFY(!QApplication::overrideCursor());
    // After the answer, the label reads "Servidor Ok" whether the directory said "ok" or "Error".
    if (intro) {
        QCOMPARE(mientras, QString("Buscando Servidor"));
        QCOMPARE(intro->say[1]->text(), QString("Servidor Ok"));
    }
}

void TestPresencia::chequeaCadaContactoEnOrden() {
    lista::agregar(*finfo->Lista, "ana", "Ana", "a@x.example", 1, true);
    // beto already has an address in column 3, and the checks below expect it to survive an
    // "Error" answer.
    lista::agregar(*finfo->Lista, "beto", "Beto", "b@x.example", 2, true)->setText(3, "10.9.9.9");
    lista::agregar(*finfo->Lista, "Cris Paz", "Cris", "c@x.example", 3, true);
    // Answers are handed out in request order: ana is online, beto gets "Error", and the answer
    // for Cris Paz ends in a colon.
    servidor->responderEnOrden("/cgi-bin/busnick.pl",
                               {"ana:192.168.0.7", "Error", "Cris Paz:10.0.0.3:"});
    auto* intro = new Fintro(finfo.get());
    power::arrancando = 1;
    finfo->intro = intro;
    QStringList vistos;
    connect(servidor.get(), &ServidorPrueba::recibida, this,
            [&] { vistos << intro->say[1]->text(); });

    finfo->ok_Click();

    // One request per contact, in list order, with a nick that contains a space sent as it stands.
    QCOMPARE(servidor->peticiones.size(), 3);
    const QList<QByteArray> nicks{"ana", "beto", "Cris Paz"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(servidor->peticiones[i].ruta, QByteArray("/cgi-bin/busnick.pl"));
        QCOMPARE(servidor->peticiones[i].cuerpo, conFecha(nicks[i]));
    }
    QCOMPARE(vistos, QStringList({"Buscando usuario ana", "Buscando usuario beto",
                                  "Buscando usuario Cris Paz"}));
    const QTreeWidget& l = *finfo->Lista;
    // An online contact is shown undimmed with the address from the answer, while beto, refused,
    // is dimmed and keeps the address he had.
    QVERIFY(!lista::atenuado(*lista::item(l, 1)));
    QCOMPARE(lista::item(l, 1)->text(3), QString("192.168.0.7"));
    QVERIFY(lista::atenuado(*lista::item(l, 2)));
    QCOMPARE(lista::item(l, 2)->text(3), QString("10.9.9.9"));
    QVERIFY(!lista::atenuado(*lista::item(l, 3)));
    QCOMPARE(lista::item(l, 3)->text(3), QString("10.0.0.3"));
    // When the checks are done, the label goes back to "Por favor espere...".
    QCOMPARE(intro->say[1]->text(), QString("Por favor espere..."));
    QVERIFY(!QApplication::overrideCursor());
}

void TestPresencia::chequeoSinContactos() {
    auto* intro = new Fintro(finfo.get());
    power::arrancando = 1;
    finfo->intro = intro;
    // With an empty list no request is made, yet the label still ends at "Por favor espere...".
    finfo->ok_Click();
    QVERIFY(servidor->peticiones.isEmpty());
    QCOMPARE(intro->say[1]->text(), QString("Por favor espere..."));
    QVERIFY(!QApplication::overrideCursor());
}

void TestPresencia::buscanick_data() {
    QTest::addColumn<QByteArray>("respuesta");
    QTest::addColumn<int>("estado");
    QTest::addColumn<int>("cuenta");
    QTest::newRow("en línea") << QByteArray("ana:192.168.0.7") << 200 << 2;
    QTest::newRow("Error") << QByteArray("Error") << 200 << 1;
    QTest::newRow("vacía") << QByteArray() << 200 << 1;
    QTest::newRow("sin respuesta") << QByteArray() << 0 << 1;
}

void TestPresencia::buscanick() {
    QFETCH(QByteArray, respuesta);
    QFETCH(int, estado);
    QFETCH(int, cuenta);
    contestar("/cgi-bin/busnick.pl", respuesta, estado);

    QCOMPARE(finfo->buscanick("Ana María"), cuenta);
    unica("/cgi-bin/busnick.pl", conFecha("Ana Mar\xed"
                                          "a"));
    // Only the online answer is checked here, and it must overwrite the "de antes" that contestar
    // placed.
    if (cuenta > 1) QCOMPARE(power::campos[2], QString("192.168.0.7"));
    QVERIFY(!QApplication::overrideCursor());
}

void TestPresencia::llaman_data() {
    QTest::addColumn<QByteArray>("respuesta");
    QTest::addColumn<int>("estado");
    QTest::addColumn<QString>("nick");
    QTest::newRow("encontrado") << QByteArray("127.0.0.9:pepe") << 200 << "pepe";
    // A trailing colon does not change the nick found.
    QTest::newRow("encontrado con cierre") << QByteArray("127.0.0.9:pepe:") << 200 << "pepe";
    // Every failure, whether "Error", an empty body or silence, yields an empty nick.
    QTest::newRow("Error") << QByteArray("Error") << 200 << "";
    QTest::newRow("vacía") << QByteArray() << 200 << "";
    QTest::newRow("sin respuesta") << QByteArray() << 0 << "";
}

void TestPresencia::llaman() {
    QFETCH(QByteArray, respuesta);
    QFETCH(int, estado);
    QFETCH(QString, nick);
    contestar("/cgi-bin/busip.pl", respuesta, estado);

    QCOMPARE(finfo->llaman("127.0.0.9"), nick);
    unica("/cgi-bin/busip.pl", conFecha("127.0.0.9"));
}

void TestPresencia::quienes_data() {
    QTest::addColumn<QByteArray>("respuesta");
    QTest::addColumn<int>("estado");
    QTest::addColumn<QString>("devuelto");
    QTest::newRow("registro") << QByteArray(
                                     "ana:Ana Pe\xf1"
                                     "a:a@x.example:1:Lima:Per\xfa:\n")
                              << 200 << "ana:Ana Peña:a@x.example:1:Lima:Perú:\n";
    QTest::newRow("Error tal cual") << QByteArray("Error") << 200 << "Error";
    // A 500 yields an empty string even though the body held "roto", while "Error" with status 200
    // is returned as it is.
    QTest::newRow("fallo del servidor") << QByteArray("roto") << 500 << "";
}

void TestPresencia::quienes() {
    QFETCH(QByteArray, respuesta);
    QFETCH(int, estado);
    QFETCH(QString, devuelto);
    contestar("/cgi-bin/devuelve.pl", respuesta, estado);

    QCOMPARE(finfo->quienes("ana"), devuelto);
    unica("/cgi-bin/devuelve.pl", conFecha("ana"));
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(TestPresencia)
#include "test_presencia.moc"
