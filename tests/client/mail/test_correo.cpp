/*
 * Checks two functions of correo without a QApplication. bloque turns a Correo into the full block
 * sent after the SMTP DATA command. tomarRespuesta takes one reply off the front of a buffer of
 * relay output. The bloque tests fix header order and values, line endings, dot-stuffing, the
 * Windows-1252 body, the switch to quoted-printable for long lines and the encoding of non-ASCII
 * subjects; each compares bytes, so any change in spacing or order shows up. The reply tests cover
 * single-line and multi-line replies, partial input and lines that are not replies.
 */
#include <QtTest>

#include "codepage.h"
#include "correo.h"

class TestCorreo : public QObject {
    Q_OBJECT
private slots:
    void bloqueEntero();
    void texto_data();
    void texto();
    void lineaLarga_data();
    void lineaLarga();
    void cabeceras_data();
    void cabeceras();
    void respuesta_data();
    void respuesta();
};

namespace {
// A fixed time with an offset of 3600 seconds, so the Date header is stable and shows "+0100".
const QDateTime kFecha(QDate(2024, 3, 5), QTime(14, 30, 0), QTimeZone(3600));

// Returns everything after the first blank line. If there is none, indexOf gives -1 and the result
// is all but the first three bytes, so a missing separator makes the comparisons fail rather than
// pass.
QByteArray cuerpoDe(const QByteArray& bloque) { return bloque.mid(bloque.indexOf("\r\n\r\n") + 4); }
}  // namespace

void TestCorreo::bloqueEntero() {
    const Correo c{"yo@x.example", "ana@x.example", "Hola", "Que tal"};
    // The block ends with a footer line built from the web address, then a lone "." line that ends
    // the DATA section.
    QCOMPARE(correo::bloque(c, "http://www.parlanza.example", kFecha, "abc@parlanza.example"),
             QByteArray("From: yo@x.example\r\n"
                        "To: ana@x.example\r\n"
                        "Subject: Hola\r\n"
                        "Date: 05 Mar 2024 14:30:00 +0100\r\n"
                        "Message-ID: <abc@parlanza.example>\r\n"
                        "MIME-Version: 1.0\r\n"
                        "Content-Type: text/plain; charset=windows-1252\r\n"
                        "Content-Transfer-Encoding: 8bit\r\n"
                        "\r\n"
                        "Que tal\r\n"
                        "Mensaje enviado usando Parlanza http://www.parlanza.example\r\n"
                        ".\r\n"));
}

void TestCorreo::texto_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("cuerpo");  // up to the footer
    QTest::newRow("dos lineas") << "uno\ndos" << QByteArray("uno\r\ndos\r\n");
    // CR LF already in the text is kept as it is, not turned into CR CR LF.
    QTest::newRow("ya con CR LF") << "uno\r\ndos" << QByteArray("uno\r\ndos\r\n");
    // Dot-stuffing: a line starting with "." gets a second one, so the relay cannot read it as the
    // end of the data, while dots elsewhere stay as they are.
    QTest::newRow("punto solo") << "uno\n.\ndos" << QByteArray("uno\r\n..\r\ndos\r\n");
    QTest::newRow("empieza por punto") << ".oculto\n..dos" << QByteArray("..oculto\r\n...dos\r\n");
    QTest::newRow("punto en medio") << "a.b\n a" << QByteArray("a.b\r\n a\r\n");
    // The body is in Windows-1252: ó is one byte and € becomes 0x80.
    QTest::newRow("acentos y euro") << "adiós €" << QByteArray("adi\xf3s \x80\r\n");
    // Each character outside that code page becomes "?".
    QTest::newRow("fuera de la pagina") << "日本" << QByteArray("??\r\n");
    // A final newline leaves an empty line before the footer.
    QTest::newRow("linea vacia al final") << "uno\n" << QByteArray("uno\r\n\r\n");
}

void TestCorreo::texto() {
    QFETCH(QString, texto);
    QFETCH(QByteArray, cuerpo);
    const Correo c{"yo@x.example", "ana@x.example", "Hola", texto};
    QCOMPARE(cuerpoDe(correo::bloque(c, "http://w.example", kFecha, "i@w")),
             cuerpo + "Mensaje enviado usando Parlanza http://w.example\r\n.\r\n");
}

void TestCorreo::lineaLarga_data() {
    QTest::addColumn<QString>("texto");
    QTest::newRow("justo el limite") << QString(998, 'a');
    // The limit counts characters of the text: 998 stay as plain 8bit, while 999 switch to
    // quoted-printable.
    QTest::newRow("un byte de mas") << QString(999, 'a');
    // 21 characters repeated 60 times make 1260, over the limit. The text also holds "=" signs
    // that must be escaped and accented letters that become =XX.
    QTest::newRow("parrafo con acentos") << QString("Adiós, año = ñandú € ").repeated(60);
    // 75 characters plus a soft-break "=" fill 76, so the "." can begin a continuation line, where
    // it must be doubled.
    QTest::newRow("punto al empezar un trozo") << QString(75, 'a') + "." + QString(1000, 'b');
    // Whitespace at the end of a line must not be left bare. The second line starts with a dot and
    // ends with a blank.
    QTest::newRow("blancos al final y otra linea") << QString(1000, 'c') + " \t\n.corta ";
}

// A relay refuses a line over 998 bytes: such a text goes in quoted-printable, every line
// sent within 76 characters (plus a doubled dot), and decodes to exactly what was typed.
void TestCorreo::lineaLarga() {
    QFETCH(QString, texto);
    const Correo c{"yo@x.example", "ana@x.example", "Hola", texto};
    const QByteArray b = correo::bloque(c, "http://w.example", kFecha, "i@w");
    // The switch point the rows exercise: more than 998 characters means quoted-printable.
    const bool citado = texto.size() > 998;
    QCOMPARE(b.contains("\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"), citado);
    QByteArray cuerpo = cuerpoDe(b);
    QVERIFY(cuerpo.endsWith("\r\n.\r\n"));
    cuerpo.chop(4);  // ".\r\n" and the last line's LF
    QByteArray plano;
    // Reverses the sending steps line by line: strip the CR and undo the dot-stuffing. Then, in
    // quoted-printable, join soft breaks and decode =XX; plain lines only get their CR LF back.
    for (QByteArray l : cuerpo.split('\n')) {
        QVERIFY(l.endsWith('\r'));
        l.chop(1);
        if (l.startsWith('.')) l.remove(0, 1);
        if (!citado) {
            plano += l + "\r\n";
            continue;
        }
        QVERIFY2(l.size() <= 76, l.constData());
        QVERIFY(!l.endsWith(' ') && !l.endsWith('\t'));
        const bool blanda = l.endsWith('=');  // a "=" of the text itself goes as "=3D"
        if (blanda) l.chop(1);
        // fromPercentEncoding with '=' as the marker decodes the =XX pairs, which is all the
        // quoted-printable escaping here needs.
        plano += QByteArray::fromPercentEncoding(l, '=');
        if (!blanda) plano += "\r\n";
    }
    QString esperado = texto;
    // The decoded result must be the typed text in Windows-1252 with CR LF line ends, then a CR LF
    // closing it, then the footer.
    QCOMPARE(plano, codepage::codificar(esperado.replace("\n", "\r\n")) +
                        "\r\nMensaje enviado usando Parlanza http://w.example\r\n");
}

void TestCorreo::cabeceras_data() {
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("para");
    QTest::addColumn<QString>("asunto");
    QTest::addColumn<QByteArray>("cabeceras");  // From, To and Subject lines
    QTest::newRow("simples") << "yo@x.example"
                             << "ana@x.example"
                             << "Hola"
                             << QByteArray(
                                    "From: yo@x.example\r\nTo: ana@x.example\r\n"
                                    "Subject: Hola\r\n");
    // A value cannot add a header of its own.
    QTest::newRow("saltos quitados")
        << "yo@x.example\r\nBcc: z@x.example"
        << "ana@x.example\n"
        << "Hola\r\nBcc: z@x.example"
        << QByteArray(
               "From: yo@x.exampleBcc: z@x.example\r\nTo: ana@x.example\r\n"
               "Subject: HolaBcc: z@x.example\r\n");
    // A non-ASCII subject goes as one base64 encoded-word in windows-1252.
    QTest::newRow("asunto con acento") << "yo@x.example"
                                       << "ana@x.example"
                                       << "Reunión"
                                       << QByteArray(
                                              "From: yo@x.example\r\nTo: ana@x.example\r\n"
                                              "Subject: =?windows-1252?B?" +
                                              QByteArray("Reuni\xf3n").toBase64() + "?=\r\n");
    // 40 ñ are 40 bytes, split 30 and 10 across two encoded-words, with the second on a folded
    // line starting with a space. 30 bytes make 40 base64 characters, so the first Subject line is
    // 68 characters long.
    const QString largo = QString("ñ").repeated(40);
    QTest::newRow("asunto largo") << "yo@x.example"
                                  << "ana@x.example" << largo
                                  << QByteArray(
                                         "From: yo@x.example\r\nTo: ana@x.example\r\n"
                                         "Subject: =?windows-1252?B?" +
                                         QByteArray(30, '\xf1').toBase64() +
                                         "?=\r\n =?windows-1252?B?" +
                                         QByteArray(10, '\xf1').toBase64() + "?=\r\n");
}

void TestCorreo::cabeceras() {
    QFETCH(QString, de);
    QFETCH(QString, para);
    QFETCH(QString, asunto);
    QFETCH(QByteArray, cabeceras);
    const QByteArray b = correo::bloque({de, para, asunto, "x"}, "w", kFecha, "i@w");
    // Only From, To and Subject are compared, meaning everything before the Date header.
    QCOMPARE(b.left(b.indexOf("Date: ")), cabeceras);
}

void TestCorreo::respuesta_data() {
    QTest::addColumn<QByteArray>("entrada");
    QTest::addColumn<int>("codigo");  // -1: not all in yet
    QTest::addColumn<QByteArray>("resto");
    QTest::newRow("una linea") << QByteArray("220 relay listo\r\n") << 220 << QByteArray();
    QTest::newRow("solo LF") << QByteArray("250 ok\n") << 250 << QByteArray();
    QTest::newRow("solo el codigo") << QByteArray("354\r\n") << 354 << QByteArray();
    // Lines with "-" after the code continue the reply, which ends at the line with a space; the
    // code read is 250.
    QTest::newRow("varias lineas")
        << QByteArray("250-relay\r\n250-8BITMIME\r\n250 SIZE\r\n") << 250 << QByteArray();
    // Only the first reply is taken, and the second is left in the buffer for the next call.
    QTest::newRow("dos respuestas")
        << QByteArray("354 adelante\r\n250 ok\r\n") << 354 << QByteArray("250 ok\r\n");
    // An incomplete reply returns nothing and leaves the buffer untouched, so more data can be
    // appended and the call tried again.
    QTest::newRow("a medias") << QByteArray("250-relay\r\n250 SI") << -1
                              << QByteArray("250-relay\r\n250 SI");
    QTest::newRow("sin fin de linea") << QByteArray("220") << -1 << QByteArray("220");
    QTest::newRow("nada") << QByteArray() << -1 << QByteArray();
    // A complete line that is not a reply yields 0 and is consumed, and so is a line with a
    // four-digit code.
    QTest::newRow("no es respuesta") << QByteArray("hola\r\n") << 0 << QByteArray();
    QTest::newRow("cuatro cifras") << QByteArray("2200 x\r\n") << 0 << QByteArray();
}

void TestCorreo::respuesta() {
    QFETCH(QByteArray, entrada);
    QFETCH(int, codigo);
    QFETCH(QByteArray, resto);
    const std::optional<int> r = correo::tomarRespuesta(entrada);
    QCOMPARE(r.value_or(-1), codigo);
    // The buffer is passed by reference and loses exactly what was consumed.
    QCOMPARE(entrada, resto);
}

QTEST_APPLESS_MAIN(TestCorreo)
#include "test_correo.moc"
