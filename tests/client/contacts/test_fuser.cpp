/*
 * Tests the contact search window against a scripted server on loopback. Each test builds, in
 * order, a reset global state, a temporary contact folder, a server whose base address the client
 * uses, recorded message boxes, a four-column main contact tree, and the window on top of that
 * tree. The tests cover how search answers are read, what a search sends and when it sends
 * nothing, row replacement and notices, adding a result by double-click after a yes/no question,
 * the image number a new contact gets, the typed-contact area, and opening the window from the
 * main window's menu.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "archivocontactos.h"
#include "cajasprueba.h"
#include "finfo.h"
#include "fuser.h"
#include "lista.h"
#include "power.h"
#include "servidorprueba.h"

// Contact search and registration against a scripted directory on loopback, with the
// contact file in a folder of its own.
class TestFuser : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void leerUsuarios_data();
    void leerUsuarios();
    void buscar_data();
    void buscar();
    void resultados();
    void adicionar_data();
    void adicionar();
    void imagen_data();
    void imagen();
    void escrito_data();
    void escrito();
    void abreDesdeElMenu();

private:
    // Searches for `valor` and waits for the rows.
    void buscarCon(const QByteArray& respuesta, const QString& valor = "pepe") {
        // The answer is scripted before the key press, since the search fires on Return.
        servidor->responder("/cgi-bin/encuentra.pl", respuesta);
        ventana->txtbusca->setText(valor);
        QTest::keyClick(ventana->txtbusca, Qt::Key_Return);
    }
    // Reads back the contact file in the test's temporary folder.
    QStringList archivo() const { return contactos::leerLineas(power::carpeta); }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ServidorPrueba> servidor;
    std::unique_ptr<CajasPrueba> cajas;
    std::unique_ptr<QTreeWidget> principal;
    std::unique_ptr<Fuser> ventana;
};

void TestFuser::init() {
    // Global state is reset first, so folder and server settings from an earlier test don't carry
    // over.
    power::reiniciar();
    dir = std::make_unique<QTemporaryDir>();
    power::carpeta = dir->path();
    servidor = std::make_unique<ServidorPrueba>();
    power::servidor = servidor->base();
    cajas = std::make_unique<CajasPrueba>();
    principal = std::make_unique<QTreeWidget>();
    principal->setColumnCount(4);
    ventana = std::make_unique<Fuser>(*principal);
    ventana->show();
}

void TestFuser::cleanup() {
    // The window goes before the main tree it was built on. The check afterwards makes sure any
    // busy cursor shown during the test was restored.
    ventana.reset();
    principal.reset();
    cajas.reset();
    servidor.reset();
    QVERIFY(!QApplication::overrideCursor());
}

void TestFuser::leerUsuarios_data() {
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<QStringList>("filas");  // nick|nombres|email
    // '^' closes a record and ':' separates its fields.
    QTest::newRow("dos registros")
        << "pepe:Pepe Perez:pepe@x.example:^ana:Ana Ruiz:ana@x.example:^"
        << QStringList{"pepe|Pepe Perez|pepe@x.example", "ana|Ana Ruiz|ana@x.example"};
    // A last field with no closing ':' is still read.
    QTest::newRow("sin dos puntos de cierre")
        << "pepe:Pepe:pepe@x.example^" << QStringList{"pepe|Pepe|pepe@x.example"};
    // A record without an email gives an empty one, even after a record that had it.
    QTest::newRow("sin email tras uno con email")
        << "pepe:Pepe:pepe@x.example:^ana:Ana^"
        << QStringList{"pepe|Pepe|pepe@x.example", "ana|Ana|"};
    // Only the first three fields are kept.
    QTest::newRow("campos de mas")
        << "pepe:Pepe:p@x:555:Lima:Peru:a:b:c:d:e:f:^" << QStringList{"pepe|Pepe|p@x"};
    // Text after the last '^' gives no row.
    QTest::newRow("texto tras el ultimo") << "pepe:Pepe:p@x:^\n" << QStringList{"pepe|Pepe|p@x"};
    QTest::newRow("vacia") << "" << QStringList{};
    QString doce;
    QStringList filas;
    // Twelve records all come back: there is no cap at ten.
    for (int i = 1; i <= 12; ++i) {
        doce += QString("u%1:N%1:e%1:^").arg(i);
        filas << QString("u%1|N%1|e%1").arg(i);
    }
    QTest::newRow("mas de diez") << doce << filas;
}

void TestFuser::leerUsuarios() {
    QFETCH(QString, respuesta);
    QFETCH(QStringList, filas);
    QStringList leidas;
    for (const Usuario& u : ::leerUsuarios(respuesta))
        leidas << u.nick + '|' + u.nombres + '|' + u.email;
    QCOMPARE(leidas, filas);
}

void TestFuser::buscar_data() {
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("reloj");         // another exchange already shows the hourglass
    QTest::addColumn<QByteArray>("cuerpo");  // empty: nothing is sent
    // Three characters send nothing, while four ("abcd", "pepe") do.
    QTest::newRow("tres letras") << 0 << "pep" << false << QByteArray();
    QTest::newRow("nick") << 0 << "pepe" << false << QByteArray("campo=nick&valor=pepe");
    QTest::newRow("nombres") << 1 << "Pepe Perez" << false
                             << QByteArray("campo=nombres&valor=Pepe Perez");
    QTest::newRow("email") << 2 << "abcd" << false << QByteArray("campo=email&valor=abcd");
    // A search while the wait cursor is already up sends nothing.
    QTest::newRow("con el reloj puesto") << 0 << "pepe" << true << QByteArray();
}

void TestFuser::buscar() {
    QFETCH(int, campo);
    QFETCH(QString, valor);
    QFETCH(bool, reloj);
    QFETCH(QByteArray, cuerpo);
    // Three search fields, with nick selected by default.
    QCOMPARE(ventana->Lista->count(), 3);
    QCOMPARE(ventana->Lista->currentText(), QString("nick"));
    ventana->Lista->setCurrentIndex(campo);
    if (reloj) QApplication::setOverrideCursor(Qt::WaitCursor);
    buscarCon("pepe:Pepe:p@x:^", valor);
    // Restored right away, so cleanup's cursor check holds.
    if (reloj) QApplication::restoreOverrideCursor();
    if (cuerpo.isEmpty()) {
        QVERIFY(servidor->peticiones.isEmpty());
        QCOMPARE(ventana->Lusuarios->topLevelItemCount(), 0);
        return;
    }
    QCOMPARE(servidor->peticiones.size(), 1);
    QCOMPARE(servidor->peticiones[0].ruta, QByteArray("/cgi-bin/encuentra.pl"));
    QCOMPARE(servidor->peticiones[0].cuerpo, cuerpo);
    // The scripted answer's one record becomes one row.
    QCOMPARE(ventana->Lusuarios->topLevelItemCount(), 1);
    // Enter is the search's, never a hidden button's.
    QCOMPARE(principal->topLevelItemCount(), 0);
    QVERIFY(ventana->isVisible());
}

void TestFuser::resultados() {
    buscarCon("pepe:Pepe Perez:pepe@x.example:^ana:Ana Ruiz:ana@x.example^");
    QTreeWidget& l = *ventana->Lusuarios;
    QCOMPARE(l.topLevelItemCount(), 2);
    QCOMPARE(l.topLevelItem(0)->text(0), QString("pepe"));
    QCOMPARE(l.topLevelItem(1)->text(1), QString("Ana Ruiz"));
    QCOMPARE(l.topLevelItem(1)->text(2), QString("ana@x.example"));

    // Each search replaces the rows; "Error" tells the user and leaves none.
    buscarCon("Error");
    QCOMPARE(cajas->avisos, QStringList{"No se encontró ninguna coincidencia"});
    QCOMPARE(l.topLevelItemCount(), 0);

    // An HTTP 500 with an empty body. Return is pressed again on the same text.
    servidor->responder("/cgi-bin/encuentra.pl", "", 500);
    QTest::keyClick(ventana->txtbusca, Qt::Key_Return);
    // The failure adds a second notice instead of replacing the first.
    QCOMPARE(cajas->avisos.size(), 2);
    QVERIFY(cajas->avisos[1].startsWith("No se pudo consultar el directorio"));
}

void TestFuser::adicionar_data() {
    QTest::addColumn<QByteArray>("archivo");  // null: no contact file yet
    QTest::addColumn<QString>("registro");
    QTest::addColumn<bool>("si");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<QStringList>("lineas");  // the contact file afterwards

    // The file uses CRLF line ends, and its lines are read back without them.
    const QByteArray uno = "ana:Ana Ruiz:ana@x.example:\r\n";
    const QString ana = "ana:Ana Ruiz:ana@x.example:";
    QTest::newRow("nuevo") << uno << "pepe:Pepe Perez:pepe@x.example:" << true
                           << "pepe Fue agregado a su base de datos"
                           << QStringList{ana, "pepe:Pepe Perez:pepe@x.example:"};
    QTest::newRow("sin archivo") << QByteArray() << "pepe:Pepe:pepe@x.example:" << true
                                 << "pepe Fue agregado a su base de datos"
                                 << QStringList{"pepe:Pepe:pepe@x.example:"};
    // A nick already in the file is refused even with other names and email.
    QTest::newRow("ya esta") << uno << "ana:Ana R:otra@x.example:" << true
                             << "Ya existe en su lista de contactos :-(" << QStringList{ana};
    // Nicks compare with case: "Ana" is added next to "ana".
    QTest::newRow("otra mayuscula")
        << uno << "Ana:Ana R:otra@x.example:" << true << "Ana Fue agregado a su base de datos"
        << QStringList{ana, "Ana:Ana R:otra@x.example:"};
    // Answering No adds nothing and shows no notice.
    QTest::newRow("responde No") << uno << "pepe:Pepe:p@x:" << false << QString()
                                 << QStringList{ana};
    // A line break in a field is refused with the notice, and the file is left as it was.
    QTest::newRow("salto de linea") << uno << "pepe:Pepe:p@x\n"
                                    << true
                                    << "No se puede adicionar este contacto: su nick, nombres o "
                                       "email llevan \":\" o saltos de línea."
                                    << QStringList{ana};
}

void TestFuser::adicionar() {
    QFETCH(QByteArray, archivo);
    QFETCH(QString, registro);
    QFETCH(bool, si);
    QFETCH(QString, aviso);
    QFETCH(QStringList, lineas);
    if (!archivo.isNull()) {
        QFile f(power::archivo("usuarios.dat"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(archivo);
    }
    // One existing contact in the main list, so an added one becomes its second row.
    lista::agregar(*principal, "ana", "Ana Ruiz", "ana@x.example", 1, false);
    buscarCon(registro.toUtf8() + "^");
    QTreeWidgetItem* fila = ventana->Lusuarios->topLevelItem(0);
    ventana->Lusuarios->setCurrentItem(fila);
    // The answer to the yes/no question is queued before the double-click that asks it.
    cajas->respuestas << si;
    emit ventana->Lusuarios->itemDoubleClicked(fila, 0);

    QCOMPARE(cajas->preguntas, QStringList{"Desea Adicionar"});
    QCOMPARE(cajas->avisos, aviso.isEmpty() ? QStringList() : QStringList{aviso});
    QCOMPARE(this->archivo(), lineas);
    // A contact was added when the file gained a line over its start: 0 lines without a file, 1
    // with.
    const bool agregado = lineas.size() > (archivo.isNull() ? 0 : 1);
    QCOMPARE(principal->topLevelItemCount(), agregado ? 2 : 1);
    if (agregado) {
        const QTreeWidgetItem& it = *principal->topLevelItem(1);
        QCOMPARE(it.text(0), fila->text(0));
        QCOMPARE(it.text(1), fila->text(1));
        QCOMPARE(it.text(2), fila->text(2));
        // The new row copies the result's nick, names and email, shown dimmed with an empty tag
        // and image 2.
        QVERIFY(lista::atenuado(it));
        QVERIFY(lista::tag(it).isEmpty());
        QCOMPARE(lista::imagen(it), 2);
    }
    QVERIFY(ventana->isVisible());  // several contacts can be added in one visit
}

void TestFuser::imagen_data() {
    QTest::addColumn<int>("antes");
    QTest::addColumn<bool>("escrito");
    QTest::addColumn<int>("imagen");
    // The rows give the image each new contact gets: after 9 it is 10, after 10 or 12 it is back
    // to 1, for both ways of adding.
    QTest::newRow("resultado tras 9") << 9 << false << 10;
    QTest::newRow("resultado tras 10") << 10 << false << 1;
    QTest::newRow("escrito tras 9") << 9 << true << 10;
    QTest::newRow("escrito tras 12") << 12 << true << 1;
}

void TestFuser::imagen() {
    QFETCH(int, antes);
    QFETCH(bool, escrito);
    QFETCH(int, imagen);
    for (int i = 1; i <= antes; ++i)
        lista::agregar(*principal, QString("c%1").arg(i), "", "", 1, true);
    if (escrito) {
        ventana->txt[0]->setText("pepe");
        // The typed route: the first button with a nick filled in.
        QTest::mouseClick(ventana->ok[0], Qt::LeftButton);
    } else {
        buscarCon("pepe:Pepe:p@x:^");
        ventana->Lusuarios->setCurrentItem(ventana->Lusuarios->topLevelItem(0));
        cajas->respuestas << true;
        // The double-click handler is called directly, with Yes queued for its question.
        ventana->Lusuarios_DblClick();
    }
    QCOMPARE(principal->topLevelItemCount(), antes + 1);
    // The new contact is the last row, at index `antes`.
    QCOMPARE(lista::imagen(*principal->topLevelItem(antes)), imagen);
}

void TestFuser::escrito_data() {
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("nombres");
    QTest::addColumn<bool>("agregado");
    QTest::addColumn<QString>("aviso");
    // A repeated nick and an empty one get the same notice.
    const QString repetido =
        "Verifique que ha llenado correctamente TODOS los campos\r\n"
        "El nick debe ser único para cada contacto";
    QTest::newRow("nuevo") << "pepe"
                           << "Pepe Perez" << true << QString();
    QTest::newRow("ya esta") << "ana"
                             << "Ana" << false << repetido;
    QTest::newRow("nick vacio") << ""
                                << "Nadie" << false << repetido;
    QTest::newRow("dos puntos") << "pe:pe"
                                << "Pepe" << false
                                << "No se puede adicionar este contacto: su nick, nombres o email "
                                   "llevan \":\" o saltos de línea.";
}

// The typed-contact area: its boxes are hidden, its buttons reachable by their access keys.
void TestFuser::escrito() {
    QFETCH(QString, nick);
    QFETCH(QString, nombres);
    QFETCH(bool, agregado);
    QFETCH(QString, aviso);
    // "ana" is only in the contact file, not in the main list, so the duplicate is caught from the
    // file.
    QVERIFY(contactos::agregar(power::carpeta, "ana", "Ana", ""));
    // The hidden boxes are filled and submitted anyway.
    QVERIFY(!ventana->txt[0]->isVisible());
    ventana->txt[0]->setText(nick);
    ventana->txt[1]->setText(nombres);
    ventana->txt[2]->setText("x@x.example");
    QTest::mouseClick(ventana->ok[0], Qt::LeftButton);

    QCOMPARE(cajas->avisos, aviso.isEmpty() ? QStringList() : QStringList{aviso});
    // On success, the file holds "ana" plus the new line.
    QCOMPARE(archivo().size(), agregado ? 2 : 1);
    QCOMPARE(principal->topLevelItemCount(), agregado ? 1 : 0);
    // A typed contact closes the window; a refused one leaves it open.
    QCOMPARE(ventana->isVisible(), !agregado);
    if (agregado) {
        QCOMPARE(archivo().last(), nick + ':' + nombres + ":x@x.example:");
        // An added contact closes the dialog as accepted.
        QCOMPARE(ventana->result(), int(QDialog::Accepted));
    }
}

void TestFuser::abreDesdeElMenu() {
    Finfo finfo;
    // Its timer is stopped before the menu action is triggered.
    finfo.tiempo.stop();
    // Runs for each modal shown and checks the dialog's title and its results tree.
    cajas->alMostrar = [](QDialog& d) {
        QCOMPARE(d.windowTitle(), QString("Registro de Contactos"));
        QVERIFY(d.findChild<QTreeWidget*>("Lusuarios"));
    };
    finfo.AddContacto->trigger();
    // Exactly one modal opened, and it is the search window.
    QCOMPARE(cajas->modales, QStringList{"Fuser"});
}

QTEST_MAIN(TestFuser)
#include "test_fuser.moc"
