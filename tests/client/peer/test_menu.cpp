/*
 * Checks the contact menu, the details dialog and contact removal through Finfo's handlers, driven
 * either by direct calls or by real mouse events on the list's viewport. Each case builds the list
 * with e->contacto, selects an item, then reads the visible menu actions, the dialogs recorded in
 * cajas, usuarios.dat and the list items left behind.
 */
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QtTest>

#include "entorno.h"

// The contact menu, the contact's details on a double click, and removing a contact.
class TestMenu : public QObject {
    Q_OBJECT
private slots:
    void init() { e = std::make_unique<Entorno>(); }
    void cleanup() { e.reset(); }
    void entradas_data();
    void entradas();
    void soloConElBotonDerecho();
    void detalles();
    void eliminar_data();
    void eliminar();
    void eliminarFalla();

private:
    std::unique_ptr<Entorno> e;
};

void TestMenu::entradas_data() {
    QTest::addColumn<QString>("tag");  // "-": no contact selected
    QTest::addColumn<QStringList>("menu");
    // The entries follow the selected contact's tag: with nothing selected only Adicionar is
    // offered, an empty tag offers Conectar, and a non-empty tag offers Mensaje, Minipostal and
    // Chat.
    QTest::newRow("sin selección") << "-" << QStringList{"&Adicionar Contacto"};
    QTest::newRow("sin conexión") << ""
                                  << QStringList{"&Email", "&Conectar", "&Adicionar Contacto",
                                                 "&Eliminar Contacto"};
    QTest::newRow("conectado") << "3" << QStringList{"&Email",
                                                     "&Mensaje",
                                                     "&Minipostal",
                                                     "&Chat",
                                                     "&Adicionar Contacto",
                                                     "&Eliminar Contacto"};
}

void TestMenu::entradas() {
    QFETCH(QString, tag);
    QFETCH(QStringList, menu);
    e->contacto("luis", "1");
    e->contacto("ana", tag == "-" ? "" : tag);
    if (tag != "-") e->seleccionar("ana");
    QCOMPARE(e->finfo->entradasMenu(), menu);

    e->finfo->Lista_MouseUp(Qt::RightButton, QPoint(10, 10));
    QVERIFY(e->finfo->Chat->isVisible());
    QStringList mostradas;
    for (QAction* a : e->finfo->Chat->actions())
        if (a->isVisible()) mostradas << (a->isSeparator() ? "-" : a->text());
    // The shown menu puts a separator before its last two entries when there is more than one, so
    // 'sin conexión' expects Email, Conectar, -, Adicionar, Eliminar.
    if (menu.size() > 1) menu.insert(menu.size() - 2, "-");
    QCOMPARE(mostradas, menu);
    e->finfo->Chat->close();
}

void TestMenu::soloConElBotonDerecho() {
    e->contacto("ana");
    e->seleccionar("ana");
    e->finfo->show();
    const QRect fila = e->finfo->Lista->visualItemRect(e->item("ana"));
    // A left click and a double click open Fdata but never the menu; only the right click shows
    // it.
    QTest::mouseClick(e->finfo->Lista->viewport(), Qt::LeftButton, {}, fila.center());
    QTest::mouseDClick(e->finfo->Lista->viewport(), Qt::LeftButton, {}, fila.center());
    QTRY_COMPARE(e->cajas.modales, QStringList{"Fdata"});
    QVERIFY(!e->finfo->Chat->isVisible());
    QTest::mouseClick(e->finfo->Lista->viewport(), Qt::RightButton, {}, fila.center());
    QTRY_VERIFY(e->finfo->Chat->isVisible());
    e->finfo->Chat->close();
}

void TestMenu::detalles() {
    e->escribir("usuarios.dat", "pepe:Otro Nombre:otro@correo.example:\r\n");
    QTreeWidgetItem* pepe = e->contacto("pepe");
    pepe->setText(1, "José <b>Pepe</b> Pérez");
    e->seleccionar("pepe");
    QStringList vistos;
    // Collects the title and labels Say0 to Say3, each required to be plain text so the <b> in the
    // name is shown literally.
    e->cajas.alMostrar = [&](QDialog& d) {
        vistos << d.windowTitle();
        for (int i = 0; i < 4; ++i) {
            auto* l = d.findChild<QLabel*>("Say" + QString::number(i));
            QCOMPARE(l->textFormat(), Qt::PlainText);
            vistos << l->text();
        }
    };
    e->finfo->Lista_DblClick();
    QCOMPARE(vistos, (QStringList{"Quién es pepe", "Nombre", "José <b>Pepe</b> Pérez", "Email",
                                  "pepe@correo.example"}));
}

// The file holds ana twice and Ana once; the list ana (tied to socket 2), Ana and eva.
void TestMenu::eliminar_data() {
    QTest::addColumn<bool>("si");
    QTest::addColumn<bool>("archivo");
    QTest::addColumn<QByteArray>("queda");
    QTest::addColumn<QStringList>("lista");
    // Removing ana drops both lowercase ana records and keeps Ana, because matching is
    // case-sensitive; the other lines keep their bytes. Without a file none is created, yet ana
    // still leaves the list.
    const QByteArray todo = "ana:A:a@x:\r\nAna:B:b@x:\r\neva:E:\xe9@x:\r\nana:A2:a2@x:\r\n";
    QTest::newRow("no") << false << true << todo << QStringList{"ana", "Ana", "eva"};
    QTest::newRow("sí") << true << true << QByteArray("Ana:B:b@x:\r\neva:E:\xe9@x:\r\n")
                        << QStringList{"Ana", "eva"};
    QTest::newRow("sin archivo") << true << false << QByteArray("(no existe)")
                                 << QStringList{"Ana", "eva"};
}

void TestMenu::eliminar() {
    QFETCH(bool, si);
    QFETCH(bool, archivo);
    QFETCH(QStringList, lista);
    if (archivo)
        e->escribir("usuarios.dat",
                    "ana:A:a@x:\r\nAna:B:b@x:\r\neva:E:\xe9@x:\r\nana:A2:a2@x:\r\n");
    e->contacto("ana", "2");
    e->contacto("Ana");
    e->contacto("eva", "1");
    e->seleccionar("ana");
    // The one answer is for the 'Está seguro' confirmation.
    e->cajas.respuestas << si;
    e->finfo->Delcontacto_Click();

    QCOMPARE(e->cajas.preguntas, QStringList{"Está seguro"});
    QVERIFY(e->cajas.avisos.isEmpty());
    QTEST(e->leer("usuarios.dat"), "queda");
    // No tmp.000 may be left in the folder in any row.
    QVERIFY(!QFile::exists(power::archivo("tmp.000")));
    QStringList quedan;
    for (int i = 1; i <= e->finfo->Lista->topLevelItemCount(); ++i)
        quedan << lista::item(*e->finfo->Lista, i)->text(0);
    QCOMPARE(quedan, lista);
    // The others keep their pictures and their ties.
    QCOMPARE(lista::imagen(*e->item("eva")), 3);
    QCOMPARE(lista::tag(*e->item("eva")), "1");
}

// The copy cannot be written: the file and the list stay as they were, and the user is told.
void TestMenu::eliminarFalla() {
    const QByteArray todo = "ana:A:a@x:\r\neva:E:e@x:\r\n";
    e->escribir("usuarios.dat", todo);
    // A directory named tmp.000 stops the copy from being written as a file.
    QVERIFY(QDir(power::carpeta).mkdir("tmp.000"));
    e->contacto("ana");
    e->contacto("eva");
    e->seleccionar("ana");
    e->cajas.respuestas << true;
    e->finfo->Delcontacto_Click();
    QCOMPARE(e->cajas.avisos.size(), 1);
    QVERIFY(e->cajas.avisos[0].contains("ana"));
    QCOMPARE(e->leer("usuarios.dat"), todo);
    QCOMPARE(e->finfo->Lista->topLevelItemCount(), 2);
}

QTEST_MAIN(TestMenu)
#include "test_menu.moc"
