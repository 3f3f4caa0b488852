/*
 * A composer dialog with widgets at fixed positions that remembers, from the main list's selected
 * contact, the socket index to send on. The first button queries the server through perl, fills
 * the tree from leerPostales and swaps itself for the send button. Clicking a postcard previews it
 * in mrq and writes the offer "<p>" + name + ":" + text into the hidden lblpostal. Sending hands
 * that offer to the remembered socket if it is connected, then closes the dialog.
 */
#include "fpostal.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include "cajas.h"
#include "consulta.h"
#include "cuerpos.h"
#include "finfo.h"
#include "lista.h"
#include "marquee.h"
#include "postales.h"
#include "power.h"
#include "sock.h"

Fpostal::Fpostal(Finfo& principal, QWidget* parent) : QDialog(parent), principal_(principal) {
    setObjectName("Fpostal");
    setFixedSize(594, 293);

    const QColor naranja(255, 192, 128);
    const struct {
        const char* texto;
        QRect donde;
    } titulos[] = {{"Postales", {32, 8, 65, 17}},
                   {"Vista previa", {184, 8, 145, 17}},
                   {"Texto", {384, 8, 145, 17}}};
    for (const auto& t : titulos) {
        auto* l = new QLabel(QString::fromUtf8(t.texto), this);
        l->setGeometry(t.donde);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, naranja);
        l->setPalette(p);
    }

    Arbol = new QTreeWidget(this);
    Arbol->setObjectName("Arbol");
    Arbol->setGeometry(8, 24, 137, 201);
    Arbol->setHeaderHidden(true);
    connect(Arbol, &QTreeWidget::itemClicked, this, &Fpostal::Arbol_Click);

    mrq = new Marquee(this);
    mrq->setObjectName("mrq");
    mrq->setGeometry(152, 32, 201, 201);
    mrq->setPasoHorizontal(-3);
    mrq->setPasoVertical(0);

    txt = new QPlainTextEdit(this);
    txt->setObjectName("txt");
    txt->setGeometry(368, 24, 209, 217);
    txt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    lblpostal = new QLabel(this);
    lblpostal->setObjectName("lblpostal");
    lblpostal->setTextFormat(Qt::PlainText);
    lblpostal->setGeometry(16, 240, 297, 17);
    lblpostal->hide();

    const char* botones[] = {"Ver lista", "&Enviar"};
    for (int i = 0; i < 2; ++i) {
        Ok[i] = new QPushButton(QString::fromUtf8(botones[i]), this);
        Ok[i]->setObjectName(QStringLiteral("Ok%1").arg(i));
        Ok[i]->setGeometry(i == 0 ? 72 : 232, 256, 105, 25);
        Ok[i]->setAutoDefault(false);
        connect(Ok[i], &QPushButton::clicked, this, [this, i] { Ok_Click(i); });
    }

    perl = new Consulta(this);

    const QTreeWidgetItem* contacto = lista::seleccionado(*principal_.Lista);
    setWindowTitle("Minipostal Parlanza para " + (contacto ? contacto->text(0) : QString()));
    // A contact's tag holds its socket index; with no selection the index is 0, which enviar never
    // reports as lost.
    socket_ = contacto ? lista::tag(*contacto).toInt() : 0;
}

void Fpostal::Ok_Click(int index) {
    if (index == 0)
        verLista();
    else
        enviar();
}

void Fpostal::verLista() {
    if (power::servidor.isEmpty()) power::servidor = QStringLiteral("http://127.0.0.1");
    QPointer<Fpostal> vivo(this);
    // The cursor is restored before the liveness check, so it comes back even if the dialog was
    // deleted during the query.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<QString> respuesta =
        perl->consultar(power::servidor, scripts::minipostal, cuerpos::minipostal());
    QApplication::restoreOverrideCursor();
    if (!vivo) return;
    if (!respuesta) {
        // Nothing came back: the button stays for another try.
        cajas().aviso(QStringLiteral("No se pudo obtener la lista de postales."));
        return;
    }
    // Each group becomes a top-level item with its postcards as children, which is how Arbol_Click
    // tells them apart.
    for (const GrupoPostal& g : leerPostales(*respuesta)) {
        auto* grupo = new QTreeWidgetItem(Arbol, QStringList{g.nombre});
        for (const QString& postal : g.postales) new QTreeWidgetItem(grupo, QStringList{postal});
    }
    Ok[0]->hide();
    Ok[1]->show();
}

void Fpostal::Arbol_Click() {
    const QTreeWidgetItem* elegido = Arbol->currentItem();
    // A group is not a postcard, unless it has none of its own.
    if (!elegido || elegido->childCount() > 0) return;
    mrq->mostrar(direccionPostal(power::servidor, elegido->text(0), true));
    // The text is read now: picking "a1" with "hola" typed gives "<p>a1:hola". Later edits are not
    // sent until a postcard is picked again.
    lblpostal->setText("<p>" + elegido->text(0) + ":" + txt->toPlainText());
}

void Fpostal::enviar() {
    // Nothing has been picked yet, so the click does nothing and the dialog stays open.
    if (lblpostal->text().isEmpty()) return;
    Sock* s = principal_.socket(socket_);
    if (s && s->State() == Sock::kConectado) {
        // Line breaks travel as the first clients typed them.
        s->SendData(QString(lblpostal->text()).replace('\n', QStringLiteral("\r\n")));
    } else {
        cajas().aviso(QStringLiteral("Se perdió la conexión"));
        if (socket_ > 0) principal_.perdida(socket_);
    }
    // Closes the dialog whether the offer went out or the connection was found lost.
    accept();
}
