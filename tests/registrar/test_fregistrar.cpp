/*
 * Exercises the registration window through its own widgets with QtTest. It checks the form's
 * layout, how typing and leaving the email box change field text, and which filled forms are
 * refused before any request goes out. It also checks what each server answer or network failure
 * does to the message boxes, the window and the configuration file. Every test builds a Banco,
 * which writes parlanza.conf naming the directory URL, opens the window in a temporary folder and
 * records boxes through CajasPrueba. Where a request is expected, a ServidorPrueba answers
 * /cgi-bin/regnick.pl, and its recorded requests show whether the window posted and with what
 * body.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "cajasprueba.h"
#include "configuracion.h"
#include "consulta.h"
#include "fregistrar.h"
#include "servidorprueba.h"

namespace {

const QString kExito =
    QStringLiteral("Fue registrado Satisfactoriamente en el servidor, Gracias Por su preferencia");
const QString kNegrita =
    QStringLiteral("Debe llenar todos los campos cuyos nombres se encuentren en negrita");
const QString kDistintos = QStringLiteral("Los password no coinciden");
// Earlier file contents written before an attempt; a byte-for-byte comparison afterwards shows a
// refused or failed attempt left the file alone, and a successful one replaced it.
const QByteArray kViejo = "viejo:registro:de:otra:persona:largo:\r\nsegunda linea\r\n";

// A valid form in field order (nick, names, email, telephone, city, country, password,
// confirmation), with matching five-letter lowercase passwords, the longest the password boxes
// accept when typed.
QStringList completo() {
    return {"juanp", "Juan Pérez", "juan@x.example", "555-1234", "Lima", "Perú", "abc12", "abc12"};
}

// Copy of completo with one field replaced; con(7, "abc13") leaves the passwords as abc12 and
// abc13, so they differ by one letter.
QStringList con(int indice, const QString& valor) {
    QStringList v = completo();
    v[indice] = valor;
    return v;
}

// Warning expected for a field holding a forbidden character; campo is written as the warning
// names it, so "Password" carries no ampersand although its label does.
QString invalido(const QString& campo) {
    return "El campo " + campo +
           " no puede contener \":\", \"^\" ni saltos de línea.\r\nCorríjalo e inténtelo de nuevo.";
}

// A registration window in its own folder, pointed at `directorio` by parlanza.conf, with
// its boxes answered by the test.
struct Banco {
    // Holds parlanza.conf and the configuration file and is deleted with the Banco, so no test
    // sees another test's file.
    QTemporaryDir dir;
    // Built before w, so the window's boxes reach it from the start; members are destroyed in
    // reverse order, so the window is gone before the boxes are unhooked.
    CajasPrueba cajas;
    std::unique_ptr<Fregistrar> w;

    // The file is written before the window is built, because formulario reads the window's
    // servidor straight after construction.
    explicit Banco(const QString& directorio) {
        QFile conf(dir.filePath("parlanza.conf"));
        conf.open(QIODevice::WriteOnly);
        conf.write("directorio=" + directorio.toUtf8() + "\n");
        conf.close();
        w = std::make_unique<Fregistrar>(dir.path());
        w->show();
    }
    void llenar(const QStringList& valores) {
        // setText skips the per-key filtering that teclear covers; value(i) gives an empty string
        // for an index past the end of a short list.
        for (int i = 0; i < Fregistrar::kCampos; ++i) w->txt[i]->setText(valores.value(i));
    }
    QStringList valores() const {
        QStringList v;
        for (int i = 0; i < Fregistrar::kCampos; ++i) v << w->txt[i]->text();
        return v;
    }
    QString ini() const { return dir.filePath(kArchivoConfiguracion); }
    // Returns an empty array when the file cannot be opened, which differs from kViejo and from
    // every expected line.
    QByteArray leerIni() const {
        QFile f(ini());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void escribirIni(const QByteArray& datos) {
        QFile f(ini());
        f.open(QIODevice::WriteOnly);
        f.write(datos);
    }
    // The checks after each call run right after the click, so they rely on the window finishing
    // the whole exchange, including any network wait, before the click returns.
    void registrar() { QTest::mouseClick(w->Ok[0], Qt::LeftButton); }
};

}  // namespace

class TestFregistrar : public QObject {
    Q_OBJECT
private slots:
    void formulario();
    void teclear_data();
    void teclear();
    void correoAlSalir_data();
    void correoAlSalir();
    void rechazadoSinPeticion_data();
    void rechazadoSinPeticion();
    void nickEnUso();
    void registrado_data();
    void registrado();
    void intercambioFallido_data();
    void intercambioFallido();
    void cancelar_data();
    void cancelar();
    void archivoNoEscribible();
};

void TestFregistrar::formulario() {
    Banco b("http://127.0.0.1:9");
    QCOMPARE(b.w->windowTitle(), QString("Registro en el servidor parlanza"));
    QVERIFY(!b.w->windowIcon().pixmap(32, 32).isNull());
    // The URL comes from parlanza.conf as written by Banco.
    QCOMPARE(b.w->servidor, QString("http://127.0.0.1:9"));

    const QStringList titulos{"Nick",   "Nombres", "Email",     "Teléfono",
                              "Ciudad", "País",    "&Password", "Confirma Password"};
    for (int i = 0; i < Fregistrar::kCampos; ++i) {
        QCOMPARE(b.w->Say[i]->text(), titulos[i]);
        // Bold marks a required field; the telephone alone is optional.
        QCOMPARE(b.w->Say[i]->font().bold(), i != 3);
    }
    QCOMPARE(b.w->Ok[0]->text(), QString("&Registrar"));
    QCOMPARE(b.w->Ok[1]->text(), QString("&Cancelar"));
    QVERIFY(b.w->txt[6]->echoMode() == QLineEdit::Password);
    QVERIFY(b.w->txt[7]->echoMode() == QLineEdit::Password);

    // Tab goes down the fields in order, then to the two buttons, and round again.
    QStringList orden;
    QWidget* x = b.w->txt[0];
    // Eleven steps cover the eight fields, the two buttons and one more to show the chain wraps
    // back to txt0.
    for (int n = 0; n < 11; ++n) {
        orden << x->objectName();
        // Widgets without tab focus, such as the labels, are skipped, as Tab skips them.
        do x = x->nextInFocusChain();
        while (!(x->focusPolicy() & Qt::TabFocus));
    }
    QCOMPARE(orden, QStringList({"txt0", "txt1", "txt2", "txt3", "txt4", "txt5", "txt6", "txt7",
                                 "Ok0", "Ok1", "txt0"}));
}

void TestFregistrar::teclear_data() {
    QTest::addColumn<int>("indice");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("nick en minusculas") << 0 << "JuanP"
                                        << "juanp";
    QTest::newRow("nombres conserva mayusculas") << 1 << "Juan Perez"
                                                 << "Juan Perez";
    QTest::newRow("ciudad conserva mayusculas") << 4 << "San Jose"
                                                << "San Jose";
    // Passwords are lowercased and cut at five letters: "AbCdEfG" becomes "abcde".
    QTest::newRow("password en minusculas, cinco como mucho") << 6 << "AbCdEfG"
                                                              << "abcde";
    QTest::newRow("confirmacion igual") << 7 << "XYZ12345"
                                        << "xyz12";
}

void TestFregistrar::teclear() {
    QFETCH(int, indice);
    QFETCH(QString, tecleado);
    QFETCH(QString, esperado);
    Banco b("http://127.0.0.1:9");
    QTest::keyClicks(b.w->txt[indice], tecleado);
    QCOMPARE(b.w->txt[indice]->text(), esperado);
    // Control keys pass unchanged.
    QTest::keyClick(b.w->txt[indice], Qt::Key_Backspace);
    // Backspace removes the last letter, so "juanp" becomes "juan".
    QCOMPARE(b.w->txt[indice]->text(), esperado.chopped(1));
}

void TestFregistrar::correoAlSalir_data() {
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<int>("razon");
    QTest::addColumn<QString>("esperado");
    // The email box is emptied on leaving it without an "@"; only Tab and a mouse click count as
    // leaving, while a window change or a popup menu keeps the text.
    QTest::newRow("sin arroba se vacia") << "juan.x.example" << int(Qt::TabFocusReason) << "";
    QTest::newRow("con arroba se queda")
        << "juan@x.example" << int(Qt::TabFocusReason) << "juan@x.example";
    QTest::newRow("al hacer clic fuera") << "juan" << int(Qt::MouseFocusReason) << "";
    QTest::newRow("cambiar de ventana no es salir")
        << "juan" << int(Qt::ActiveWindowFocusReason) << "juan";
    QTest::newRow("su menu tampoco") << "juan" << int(Qt::PopupFocusReason) << "juan";
}

void TestFregistrar::correoAlSalir() {
    QFETCH(QString, tecleado);
    QFETCH(int, razon);
    QFETCH(QString, esperado);
    Banco b("http://127.0.0.1:9");
    QLineEdit* correo = b.w->txt[2];
    // Real Tab navigation needs an active window with keyboard focus; the other reasons are
    // delivered as a synthetic FocusOut sent directly to the box.
    if (razon == Qt::TabFocusReason) {
        b.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(b.w.get()));
        correo->setFocus();
        QTRY_VERIFY(correo->hasFocus());
        QTest::keyClicks(correo, tecleado);
        QTest::keyClick(correo, Qt::Key_Tab);
        // Waiting for focus to reach the telephone box ensures the email box's focus-out has been
        // handled before its text is read.
        QTRY_VERIFY(b.w->txt[3]->hasFocus());
    } else {
        correo->setText(tecleado);
        QFocusEvent fuera(QEvent::FocusOut, Qt::FocusReason(razon));
        QApplication::sendEvent(correo, &fuera);
    }
    QCOMPARE(correo->text(), esperado);
}

void TestFregistrar::rechazadoSinPeticion_data() {
    QTest::addColumn<QStringList>("valores");
    QTest::addColumn<QString>("mensaje");
    QStringList distintos = con(7, "abc13");
    QTest::newRow("password distinto en una letra") << distintos << kDistintos;
    // Names is also emptied here, yet the mismatch warning still appears, so the password
    // comparison runs before the empty-field check.
    distintos[1] = "";
    QTest::newRow("el password se mira antes que lo vacio") << distintos << kDistintos;
    // Two empty passwords match each other, so the empty-field warning is the one shown.
    QStringList vacios = con(6, "");
    vacios[7] = "";
    QTest::newRow("los dos password vacios") << vacios << kNegrita;
    QTest::newRow("nick vacio") << con(0, "") << kNegrita;
    QTest::newRow("nombres vacio") << con(1, "") << kNegrita;
    QTest::newRow("email vacio") << con(2, "") << kNegrita;
    QTest::newRow("ciudad vacia") << con(4, "") << kNegrita;
    QTest::newRow("pais vacio") << con(5, "") << kNegrita;
    // The stored line separates fields with ":" and ends with "\r\n", so these characters are
    // refused in every field.
    QTest::newRow("dos puntos en el nick") << con(0, "ju:an") << invalido("Nick");
    QTest::newRow("dos puntos en nombres") << con(1, "Juan: Pérez") << invalido("Nombres");
    QTest::newRow("circunflejo en el email") << con(2, "j^@x.example") << invalido("Email");
    QTest::newRow("dos puntos en el telefono") << con(3, "555:1") << invalido("Teléfono");
    QTest::newRow("retorno en la ciudad") << con(4, "Li\rma") << invalido("Ciudad");
    QTest::newRow("salto de linea en el pais") << con(5, "Pe\nrú") << invalido("País");
    // Both passwords are set so they match and the character check is reached.
    QStringList clave = con(6, "a:b");
    clave[7] = "a:b";
    QTest::newRow("dos puntos en el password") << clave << invalido("Password");
}

void TestFregistrar::rechazadoSinPeticion() {
    QFETCH(QStringList, valores);
    QFETCH(QString, mensaje);
    ServidorPrueba srv;
    // The server would accept a request, so an empty peticiones shows the form was refused locally
    // rather than by the directory.
    srv.responder("/cgi-bin/regnick.pl", "Ok");
    Banco b(srv.base());
    b.escribirIni(kViejo);
    b.llenar(valores);
    QCOMPARE(b.valores(), valores);  // what the boxes took is what is checked
    b.registrar();
    QCOMPARE(b.cajas.avisos, QStringList{mensaje});
    QVERIFY(srv.peticiones.isEmpty());
    // The file keeps its earlier contents, and the window stays open with every field as the user
    // left it.
    QCOMPARE(b.leerIni(), kViejo);
    QVERIFY(b.w->isVisible());
    QCOMPARE(b.valores(), valores);
}

void TestFregistrar::nickEnUso() {
    ServidorPrueba srv;
    // A body of exactly "Error" means the nick is taken; no file was written beforehand, so its
    // absence shows nothing was created.
    srv.responder("/cgi-bin/regnick.pl", "Error");
    Banco b(srv.base());
    b.llenar(completo());
    b.registrar();
    QCOMPARE(srv.peticiones.size(), 1);
    QCOMPARE(b.cajas.avisos, QStringList{"El nick juanp Ya está en uso eliga otro"});
    QVERIFY(!QFile::exists(b.ini()));
    QVERIFY(b.w->isVisible());
    QVERIFY(b.w->Ok[0]->isEnabled());
    QCOMPARE(b.valores(), completo());
    // The Registrar button is enabled again and no busy cursor is left over.
    QVERIFY(!QGuiApplication::overrideCursor());
}

// cuerpo is the expected form body and linea the expected file: values are sent unescaped, each
// non-ASCII letter is a single byte, and the stored line has six fields and a trailing ":" with no
// password.
void TestFregistrar::registrado_data() {
    QTest::addColumn<QStringList>("valores");
    QTest::addColumn<QByteArray>("respuesta");
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<QByteArray>("linea");
    QTest::newRow("registro completo")
        << completo() << QByteArray("Ok")
        << QByteArray(
               "nick=juanp&nombres=Juan P\xe9rez&email=juan@x.example&tel=555-1234"
               "&ciudad=Lima&pais=Per\xfa&paswd=abc12")
        << QByteArray("juanp:Juan P\xe9rez:juan@x.example:555-1234:Lima:Per\xfa:\r\n");
    // An empty telephone gives "tel=" in the body and "::" in the line; inner and trailing spaces
    // and capital letters are kept.
    QTest::newRow("telefono vacio, espacios y mayusculas tal cual")
        << QStringList{"ana maría",
                       "Ana María DE  la Peña",
                       "Ana@X.example",
                       "",
                       "San José ",
                       "Costa Rica",
                       "x1",
                       "x1"}
        << QByteArray("")
        << QByteArray(
               "nick=ana mar\xed"
               "a&nombres=Ana Mar\xed"
               "a DE  la Pe\xf1"
               "a"
               "&email=Ana@X.example&tel=&ciudad=San Jos\xe9 &pais=Costa Rica&paswd=x1")
        << QByteArray(
               "ana mar\xed"
               "a:Ana Mar\xed"
               "a DE  la Pe\xf1"
               "a:Ana@X.example::San Jos\xe9 "
               ":Costa Rica:\r\n");
    // "Error\n" is not exactly "Error", so this answer counts as success.
    QTest::newRow("solo Error exacto es negativo")
        << con(0, "pepe") << QByteArray("Error\n")
        << QByteArray(
               "nick=pepe&nombres=Juan P\xe9rez&email=juan@x.example&tel=555-1234"
               "&ciudad=Lima&pais=Per\xfa&paswd=abc12")
        << QByteArray("pepe:Juan P\xe9rez:juan@x.example:555-1234:Lima:Per\xfa:\r\n");
}

void TestFregistrar::registrado() {
    QFETCH(QStringList, valores);
    QFETCH(QByteArray, respuesta);
    QFETCH(QByteArray, cuerpo);
    QFETCH(QByteArray, linea);
    ServidorPrueba srv;
    srv.responder("/cgi-bin/regnick.pl", respuesta);
    Banco b(srv.base());
    // An old file is present so the test can tell replacement from appending.
    b.escribirIni(kViejo);
    b.llenar(valores);
    b.registrar();

    QCOMPARE(srv.peticiones.size(), 1);
    const ServidorPrueba::Peticion& p = srv.peticiones.first();
    QCOMPARE(p.metodo, QByteArray("POST"));
    QCOMPARE(p.ruta, QByteArray("/cgi-bin/regnick.pl"));
    QCOMPARE(p.tipo, QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(p.cuerpo, cuerpo);
    QCOMPARE(b.cajas.avisos, QStringList{kExito});
    // The old file is replaced, not appended to, and the password never reaches it.
    QCOMPARE(b.leerIni(), linea);
    QVERIFY(!b.w->isVisible());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestFregistrar::intercambioFallido_data() {
    QTest::addColumn<QString>("como");
    QTest::newRow("puerto cerrado") << "cerrado";
    QTest::newRow("HTTP 500") << "500";
    QTest::newRow("servidor callado") << "callado";
}

void TestFregistrar::intercambioFallido() {
    QFETCH(QString, como);
    ServidorPrueba srv;
    QString base = srv.base();
    if (como == "cerrado") {
        // The port was free when chosen, and once nadie is destroyed at the end of this block
        // nothing listens on it.
        QTcpServer nadie;
        QVERIFY(nadie.listen(QHostAddress::LocalHost, 0));
        base = QStringLiteral("http://127.0.0.1:%1").arg(nadie.serverPort());
    } else if (como == "500") {
        // The body says Ok but the status is 500, so the outcome must come from the status.
        srv.responder("/cgi-bin/regnick.pl", "Ok", 500);
    } else {
        srv.callar("/cgi-bin/regnick.pl");
    }
    Banco b(base);
    b.w->Perl->setEspera(300);
    b.escribirIni(kViejo);
    b.llenar(completo());
    b.registrar();

    QCOMPARE(b.cajas.avisos.size(), 1);
    // The warning names the directory URL from parlanza.conf; QVERIFY2 prints the actual text if
    // it does not match.
    QVERIFY2(b.cajas.avisos.first().startsWith("No se pudo completar el registro: el directorio " +
                                               base + " no respondió."),
             qPrintable(b.cajas.avisos.first()));
    QCOMPARE(b.leerIni(), kViejo);
    QVERIFY(b.w->isVisible());
    QVERIFY(b.w->Ok[0]->isEnabled());
    QCOMPARE(b.valores(), completo());
}

void TestFregistrar::cancelar_data() {
    QTest::addColumn<bool>("esperando");
    QTest::newRow("antes de registrar") << false;
    QTest::newRow("mientras el directorio responde") << true;
}

void TestFregistrar::cancelar() {
    QFETCH(bool, esperando);
    ServidorPrueba srv;
    srv.responder("/cgi-bin/regnick.pl", "Ok");
    Banco b(srv.base());
    b.llenar(completo());
    if (esperando) {
        // While the directory holds the request, a second "Registrar" and then "Cancelar":
        // one request only, and its answer is dropped.
        connect(&srv, &ServidorPrueba::recibida, b.w.get(), [&b] {
            QTest::mouseClick(b.w->Ok[0], Qt::LeftButton);
            QTest::mouseClick(b.w->Ok[1], Qt::LeftButton);
        });
        b.registrar();
    } else {
        QTest::mouseClick(b.w->Ok[1], Qt::LeftButton);
    }
    // One request in the waiting case shows the second Registrar sent nothing new.
    QCOMPARE(srv.peticiones.size(), esperando ? 1 : 0);
    QVERIFY(!b.w->isVisible());
    QVERIFY(b.cajas.avisos.isEmpty());
    // No box and no file show the Ok answer arriving after Cancelar was ignored.
    QVERIFY(!QFile::exists(b.ini()));
}

void TestFregistrar::archivoNoEscribible() {
    ServidorPrueba srv;
    srv.responder("/cgi-bin/regnick.pl", "Ok");
    Banco b(srv.base());
    // A folder with the file's name makes opening the file for writing fail.
    QVERIFY(QDir(b.dir.path()).mkdir(kArchivoConfiguracion));  // in the way of the file
    b.llenar(completo());
    b.registrar();
    // The success box comes first and the write failure, naming the file's path, second; the
    // window still closes.
    QCOMPARE(b.cajas.avisos.size(), 2);
    QCOMPARE(b.cajas.avisos.first(), kExito);
    QVERIFY(b.cajas.avisos.last().startsWith(
        "Su cuenta quedó registrada, pero no se pudo escribir el archivo " + b.ini()));
    QVERIFY(!b.w->isVisible());
}

QTEST_MAIN(TestFregistrar)
#include "test_fregistrar.moc"
