// The ten scripts, as the clients call them.
#include <QtTest>

#include "campos.h"
#include "codepage.h"
#include "consulta.h"
#include "cuerpos.h"
#include "pruebadirectorio.h"

namespace {

// A second loopback address, used as a different client from the default localhost.
const QHostAddress kOtra("127.0.0.2");

// Replies come in windows-1252, so expected text is encoded the same way before comparing bytes.
QByteArray cp(const QString& s) { return codepage::codificar(s); }

}  // namespace

void PruebaDirectorio::registroYLogin_data() {
    QTest::addColumn<QStringList>("registro");  // nick, names, e-mail, telephone, city, country
    QTest::addColumn<QString>("paswd");
    QTest::newRow("simple") << QStringList{"juanp", "Juan Pérez", "juan@x.example",
                                           "555-1", "Lima",       "Perú"}
                            << "juan1";
    // The client never encodes: spaces, "+", "%" and "ñ" arrive and come back as typed.
    QTest::newRow("tal cual") << QStringList{"Ana Maria", "Ñandú + 100% López", "a+b%c@x.example",
                                             "+51 1 %2",  "São Paulo",          "España"}
                              << "a+%ñ1";
    QTest::newRow("sin telefono") << QStringList{"sintel", "Sin Teléfono", "s@x.example",
                                                 "",       "Quito",        "Ecuador"}
                                  << "clave";
}

void PruebaDirectorio::registroYLogin() {
    QFETCH(QStringList, registro);
    QFETCH(QString, paswd);
    const auto alta = post(puerto_, scripts::regnick,
                           cuerpos::regnick(registro[0], registro[1], registro[2], registro[3],
                                            registro[4], registro[5], paswd));
    QCOMPARE(alta.cuerpo, QByteArray("Ok"));
    QVERIFY(alta.cabeceras.contains("text/plain; charset=windows-1252"));
    const QByteArray esperado = cp(registro.join(':') + ':');
    QCOMPARE(post(puerto_, scripts::valida, cuerpos::valida(registro[0], paswd)).cuerpo, esperado);
    // The nick is matched in any letter case; the reply carries it as registered.
    QCOMPARE(post(puerto_, scripts::valida, cuerpos::valida(registro[0].toUpper(), paswd)).cuerpo,
             esperado);
    // devuelve sends the same record followed by a newline.
    QCOMPARE(post(puerto_, scripts::devuelve, cuerpos::conFecha(registro[0])).cuerpo,
             esperado + '\n');
}

void PruebaDirectorio::registroRechazado_data() {
    QTest::addColumn<QString>("cuerpo");
    // Rows with an empty nick skip the follow-up check, since "PePe" would find the existing pepe.
    QTest::addColumn<QString>("nick");  // must stay unknown afterwards
    // Runs once before the rows, so pepe exists for every row below.
    registrar("pepe", "pepe1");
    const auto cuerpo = [](const QString& nick, const QString& nombres, const QString& ciudad,
                           const QString& paswd = "clave") {
        return cuerpos::regnick(nick, nombres, "e@x.example", "1", ciudad, "Chile", paswd);
    };
    QTest::newRow("nick en otra caja") << cuerpo("PePe", "Otro", "Lima") << "";
    QTest::newRow("nick vacio") << cuerpo("", "Otro", "Lima") << "";
    QTest::newRow("nombres vacios") << cuerpo("r1", "", "Lima") << "r1";
    QTest::newRow("ciudad vacia") << cuerpo("r2", "X", "") << "r2";
    QTest::newRow("sin password") << cuerpo("r3", "X", "Lima", "") << "r3";
    // ":" and "^" separate fields and records in replies, and CR or LF would split a line, so any
    // of them in a field refuses the whole registration.
    QTest::newRow("dos puntos") << cuerpo("r4", "a:b", "Lima") << "r4";
    QTest::newRow("circunflejo") << cuerpo("r5", "X", "a^b") << "r5";
    QTest::newRow("retorno") << cuerpo("r6", "X\rY", "Lima") << "r6";
    QTest::newRow("salto") << cuerpo("r7", "X", "Li\nma") << "r7";
    QTest::newRow("nick con dos puntos") << cuerpo("r:8", "X", "Lima") << "r:8";
    // The country field is missing altogether.
    QTest::newRow("falta un campo") << "nick=r9&nombres=X&email=e&tel=&ciudad=Lima&paswd=c"
                                    << "r9";
    // 1100 characters of names make a record longer than the 1024-byte reply limit checked in
    // busquedaLlena.
    QTest::newRow("registro que no cabe") << cuerpo("r10", QString(1100, 'x'), "Lima") << "r10";
}

void PruebaDirectorio::registroRechazado() {
    QFETCH(QString, cuerpo);
    QFETCH(QString, nick);
    const auto r = post(puerto_, scripts::regnick, cuerpo);
    QCOMPARE(r.estado, 200);
    QCOMPARE(r.cuerpo, QByteArray("Error"));
    // The refused nick must not have been stored under any form.
    if (!nick.isEmpty())
        QCOMPARE(post(puerto_, scripts::devuelve, cuerpos::conFecha(nick)).cuerpo,
                 QByteArray("Error"));
    // The account that was there first is untouched.
    QCOMPARE(post(puerto_, scripts::valida, cuerpos::valida("pepe", "pepe1")).cuerpo.left(5),
             QByteArray("pepe:"));
}

void PruebaDirectorio::claveEquivocadaYFreno() {
    registrar("freno", "buena");
    // Posts from a chosen source address, so failures can be spread over addresses.
    auto valida = [&](const QString& nick, const QString& paswd, const char* desde) {
        return post(puerto_, scripts::valida, cuerpos::valida(nick, paswd), QHostAddress(desde))
            .cuerpo;
    };
    // A wrong password and an unknown nick get the same reply, so the two cannot be told apart.
    QCOMPARE(valida("freno", "mala", "127.0.0.10"), QByteArray("Error"));
    QCOMPARE(valida("nadie", "buena", "127.0.0.10"), QByteArray("Error"));

    // Five failures for one nick, each from another address: the right password is refused
    // unchecked, from anywhere, until the window has passed.
    for (const char* desde : {"127.0.0.11", "127.0.0.12", "127.0.0.13", "127.0.0.14"})
        QCOMPARE(valida("freno", "mala", desde), QByteArray("Error"));
    QCOMPARE(valida("FRENO", "buena", "127.0.0.15"), QByteArray("Error"));
    // The --ventana 5 set in initTestCase lets the lock lapse; the macro retries for up to 20
    // seconds until it does.
    QTRY_VERIFY_WITH_TIMEOUT(valida("freno", "buena", "127.0.0.15").startsWith("freno:"), 20000);

    // Five failures from one address, each for another nick: that address is refused for a
    // right password too, while another address logs in.
    for (const char* nick : {"x1", "x2", "x3", "x4", "x5"})
        QCOMPARE(valida(nick, "mala", "127.0.0.20"), QByteArray("Error"));
    QCOMPARE(valida("freno", "buena", "127.0.0.20"), QByteArray("Error"));
    QVERIFY(valida("freno", "buena", "127.0.0.21").startsWith("freno:"));
    QTRY_VERIFY_WITH_TIMEOUT(valida("freno", "buena", "127.0.0.20").startsWith("freno:"), 20000);
}

void PruebaDirectorio::presencia() {
    registrar("Presen", "pres1");
    // Uses today's date, since announcements and lookups carry a date and the server refuses old
    // ones.
    const QDate hoy = QDate::currentDate();
    const QDate ayer = hoy.addDays(-1);
    auto cuerpo = [&](const QString& script, const QString& body,
                      const QHostAddress& desde = QHostAddress::LocalHost) {
        return post(puerto_, script, body, desde).cuerpo;
    };
    const QByteArray error("Error");

    // No login yet: nobody may announce the nick.
    QCOMPARE(cuerpo(scripts::addnick, cuerpos::addnick("Presen", "10.1.2.3")), error);
    // A login from one address does not let another announce it.
    QVERIFY(cuerpo(scripts::valida, cuerpos::valida("presen", "pres1")).startsWith("Presen:"));
    // After the localhost login, kOtra has no login of its own and may not announce the nick.
    QCOMPARE(cuerpo(scripts::addnick, cuerpos::addnick("Presen", "10.1.2.3"), kOtra), error);
    QCOMPARE(cuerpo(scripts::busnick, cuerpos::conFecha("Presen")), error);
    // Malformed announcements are refused too.
    for (const QString& ip : {"10.1.2", "::1", "10.1.2.3:75", "", "uno.dos.tres.cuatro"})
        QCOMPARE(cuerpo(scripts::addnick, cuerpos::addnick("Presen", ip)), error);
    // 31 February is not a date, so the request is refused.
    QCOMPARE(cuerpo(scripts::addnick, "nick=Presen&ip=10.1.2.3&fec=31022026.txt"), error);
    // A date five days back is refused even when well formed.
    QCOMPARE(cuerpo(scripts::addnick, cuerpos::addnick("Presen", "10.1.2.3", hoy.addDays(-5))),
             error);

    // Accepted from localhost, where the login came from; the nick matches in any letter case.
    QCOMPARE(cuerpo(scripts::addnick, cuerpos::addnick("PRESEN", "10.1.2.3")), QByteArray("Ok"));

    // What the client reads, through its own request layer.
    Consulta consulta;
    // Consulta goes through the client's own request layer and returns the decoded text.
    QCOMPARE(consulta.consultar(servidor_.base(), scripts::busnick, cuerpos::conFecha("presen")),
             std::optional<QString>("Presen:10.1.2.3:"));
    QCOMPARE(consulta.consultar(servidor_.base(), scripts::busip, cuerpos::conFecha("10.1.2.3")),
             std::optional<QString>("10.1.2.3:Presen:"));
    // Presence is kept per day, so yesterday's date finds nothing for today's announcement.
    QCOMPARE(cuerpo(scripts::busnick, cuerpos::conFecha("Presen", ayer)), error);
    QCOMPARE(cuerpo(scripts::busip, cuerpos::conFecha("10.1.2.3", ayer)), error);
    QCOMPARE(cuerpo(scripts::busip, cuerpos::conFecha("10.9.9.9")), error);
    // Without fec the lookup is refused.
    QCOMPARE(cuerpo(scripts::busnick, "nick=Presen"), error);
    QCOMPARE(cuerpo(scripts::devuelve, cuerpos::conFecha("presen")),
             QByteArray("Presen:Nombre:correo@parlanza.example:555:Lima:Per\xfa:\n"));
    QCOMPARE(cuerpo(scripts::devuelve, cuerpos::conFecha("nadie")), error);

    // A later announcement replaces the address; the newest nick answers for an address.
    QCOMPARE(cuerpo(scripts::addnick, cuerpos::addnick("Presen", "10.1.2.4")), QByteArray("Ok"));
    QCOMPARE(cuerpo(scripts::busnick, cuerpos::conFecha("Presen")), QByteArray("Presen:10.1.2.4:"));
    // The old address no longer resolves once the nick has moved to 10.1.2.4.
    QCOMPARE(cuerpo(scripts::busip, cuerpos::conFecha("10.1.2.3")), error);
}

void PruebaDirectorio::busqueda_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    // An empty list means the reply must be "Error".
    QTest::addColumn<QStringList>("nicks");  // empty: "Error"
    // Registered once before the rows; the servers and data are shared with the earlier test
    // functions.
    registrar("Buscado", "b1", "Lucía Ñúñez", "lxu@EJEMPLO.example");
    registrar("cien", "b2", "Cien 100% real", "cien@ejemplo.example");
    registrar("mil", "b3", "Mil 1000 real", "mil_uno@ejemplo.example");
    registrar("mas", "b4", "a+b c", "mas@ejemplo.example");
    // The match is a substring that ignores letter case in any field.
    QTest::newRow("nick en otra caja") << "nick"
                                       << "bUSCA" << QStringList{"Buscado"};
    QTest::newRow("nombres con acentos") << "nombres"
                                         << "ñÚñ" << QStringList{"Buscado"};
    // The whole list is compared, so the order of the records in the reply is checked too.
    QTest::newRow("email") << "email"
                           << "@ejemplo.EXAMPLE" << QStringList{"Buscado", "cien", "mas", "mil"};
    // "%" and "_" are literal characters, not wildcards; "Ana Maria" comes from the "tal cual" row
    // of registroYLogin.
    QTest::newRow("por ciento literal") << "nombres"
                                        << "100%" << QStringList{"Ana Maria", "cien"};
    QTest::newRow("subrayado literal") << "email"
                                       << "l_u" << QStringList{"mil"};
    QTest::newRow("mas literal") << "nombres"
                                 << "a+b" << QStringList{"mas"};
    QTest::newRow("ninguno") << "nick"
                             << "zzzz" << QStringList{};
    // ciudad is not a field that can be searched.
    QTest::newRow("campo desconocido") << "ciudad"
                                       << "Lima" << QStringList{};
    QTest::newRow("valor vacio") << "nick"
                                 << "" << QStringList{};
}

void PruebaDirectorio::busqueda() {
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QStringList, nicks);
    const auto r = post(puerto_, scripts::encuentra, cuerpos::encuentra(campo, valor));
    if (nicks.isEmpty()) {
        QCOMPARE(r.cuerpo, QByteArray("Error"));
        return;
    }
    // Split as the search window does: records at "^", fields at ":".
    const QString texto = codepage::decodificar(r.cuerpo);
    // Separar fills slots starting at index 1, as the loop reads them, and returns their count.
    QStringList registros = tabla(10);
    const int n = Separar(texto, '^', registros);
    QStringList vistos;
    for (int i = 1; i <= n; ++i) {
        QStringList campos = tabla(10);
        // Each record holds three fields with the nick first.
        QCOMPARE(Separar(registros[i], ':', campos), 3);
        vistos << campos[1];
    }
    QCOMPARE(vistos, nicks);
    QVERIFY(texto.endsWith(":^"));
}

void PruebaDirectorio::busquedaLlena() {
    // Twelve long records match: no more than ten come back, all whole, within 1024 bytes.
    for (int i = 1; i <= 12; ++i) {
        // Zero-padded, so "lleno01" to "lleno12" sort in numeric order.
        const QString n = QStringLiteral("lleno%1").arg(i, 2, 10, QChar('0'));
        registrar(n, "ll1", QString("Nombre muy largo número %1 ").arg(i).repeated(3),
                  n + "@un-dominio-bastante-largo.example");
    }
    const QByteArray r =
        post(puerto_, scripts::encuentra, cuerpos::encuentra("nick", "LLENO")).cuerpo;
    QVERIFY(r.size() <= 1024);
    QVERIFY(r.endsWith(":^"));
    // chopped(1) drops the final "^", so split yields only records.
    const QList<QByteArray> registros = r.chopped(1).split('^');
    // Long records overflow the 1024-byte limit before ten are reached.
    QVERIFY(registros.size() < 10);
    // The records come back from lleno01 onward with none skipped, each with three ":"-ended
    // fields.
    for (int i = 0; i < registros.size(); ++i) {
        QCOMPARE(registros[i].count(':'), 3);
        QVERIFY(registros[i].startsWith(
            QStringLiteral("lleno%1:").arg(i + 1, 2, 10, QChar('0')).toLatin1()));
    }
    // The cut came after the last record that fitted.
    QVERIFY(r.size() + registros.first().size() + 1 > 1024);
}
