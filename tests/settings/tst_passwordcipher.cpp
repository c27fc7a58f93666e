#include "caracrypt.h"
#include "passwordcipher.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>

// The password cipher and its stored hexadecimal form.
class TestPasswordCipher : public QObject
{
    Q_OBJECT

private:
    static QByteArray transformed(const char* key, QByteArray text)
    {
        CARACrypt cipher;
        cipher.transform(key, text.data());
        return text;
    }

private slots:
    void fixedVectors_data();
    void fixedVectors();
    void keySchedule();
    void roundTripEveryLength();
    void longTextIsCut();
    void textOutsideLatin1AndNul();
    void upperCaseDigits();
    void hexDecodeRules_data();
    void hexDecodeRules();
    void hexDecodeNeverLeavesItsBuffer();
    void decipherAnyStoredForm();
};

void TestPasswordCipher::fixedVectors_data()
{
    // Stored forms written by earlier versions must keep deciphering: a change
    // of the cipher, the key or the hexadecimal form fails here.
    QTest::addColumn<QString>("clear");
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("one byte") << "p" << "87";
    QTest::newRow("word") << "secret" << "848152409a03";
    QTest::newRow("sentence") << "Pass word 123!" << "a7854241df779c5d445ce9b1c831";
    QTest::newRow("latin-1") << QString::fromUtf8("caf\xc3\xa9") << "948557db";
    QTest::newRow("high bytes") << QString::fromLatin1("\xff\x80\x01") << "086430";
}

void TestPasswordCipher::fixedVectors()
{
    QFETCH(QString, clear);
    QFETCH(QString, stored);
    QCOMPARE(encipherText(clear), stored);
    QCOMPARE(decipherText(stored), clear);
}

void TestPasswordCipher::keySchedule()
{
    const QByteArray text("hello world");
    const QByteArray base = transformed("abcdefghijkl", text);
    QCOMPARE(transformed("abcdefghijkl", text), base);

    // Each of the first twelve key characters counts, later ones do not.
    for (int i = 0; i < 12; ++i) {
        QByteArray key("abcdefghijkl");
        key[i] = 'z';
        QVERIFY2(transformed(key.constData(), text) != base, qPrintable(key));
    }
    QCOMPARE(transformed("abcdefghijklXYZ", text), base);

    // A short key is repeated; key bytes from 0x80 on are widened with sign.
    QCOMPARE(transformed("abc", text), transformed("abcabcabcabc", text));
    QCOMPARE(transformed("\xe9t\xe9-key-\xff\x80!!", text), QByteArray::fromHex("7dac65e88b2f798ce25688"));

    // The keystream runs on from byte to byte: a repeated byte enciphers
    // differently along the text, and the same object can be keyed again.
    CARACrypt cipher;
    QVERIFY(cipher.key().isNull());
    QByteArray same("aaaaaaaa");
    cipher.transform("kora-tepu-vasi", same.data());
    QCOMPARE(cipher.key(), QByteArray("kora-tepu-vasi"));
    QVERIFY(same.count(same.at(0)) < same.size());
    QCOMPARE(transformed("kora-tepu-vasi", same), QByteArray("aaaaaaaa"));

    // An empty key leaves the registers as constructed; no hang, no crash.
    QCOMPARE(transformed("", text), transformed("", text));
    QCOMPARE(transformed("", text).size(), text.size());
}

void TestPasswordCipher::roundTripEveryLength()
{
    QRandomGenerator random(20261212);
    for (int n = 0; n <= 1023; ++n) {
        QString clear;
        for (int i = 0; i < n; ++i)
            clear.append(QChar(ushort(1 + random.bounded(255))));
        const QString stored = encipherText(clear);
        QCOMPARE(stored.size(), 2 * n);
        for (int i = 0; i < stored.size(); i += 2)
            QVERIFY2(stored.midRef(i, 2) != QLatin1String("00"), qPrintable(stored));
        QVERIFY(!stored.contains(QRegularExpression(QStringLiteral("[^0-9a-f]"))));
        QCOMPARE(decipherText(stored), clear);
    }
}

void TestPasswordCipher::longTextIsCut()
{
    const QString clear(1500, QLatin1Char('x'));
    const QString stored = encipherText(clear);
    QCOMPARE(stored.size(), 2046);
    QCOMPARE(decipherText(stored), clear.left(1023));
}

void TestPasswordCipher::textOutsideLatin1AndNul()
{
    // A character outside Latin-1 is kept as a question mark.
    QCOMPARE(decipherText(encipherText(QString::fromUtf8("pa\xe2\x82\xacss"))), QStringLiteral("pa?ss"));
    // Nothing after a NUL character may reach the stored form in clear.
    const QString withNul = QStringLiteral("abc") + QChar(0) + QStringLiteral("SECRET");
    QCOMPARE(encipherText(withNul), encipherText(QStringLiteral("abc")));
}

void TestPasswordCipher::upperCaseDigits()
{
    const QString stored = encipherText(QStringLiteral("Pass word 123!"));
    QCOMPARE(decipherText(stored.toUpper()), QStringLiteral("Pass word 123!"));
}

void TestPasswordCipher::hexDecodeRules_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("pairs") << QByteArray("4a00ff") << QByteArray::fromHex("4a00ff");
    QTest::newRow("upper case") << QByteArray("4AfF") << QByteArray::fromHex("4aff");
    QTest::newRow("odd length") << QByteArray("4a5") << QByteArray::fromHex("4a05");
    QTest::newRow("second not a digit") << QByteArray("4z61") << QByteArray::fromHex("0461");
    QTest::newRow("no digit at first") << QByteArray("zz61") << QByteArray::fromHex("0061");
    QTest::newRow("no digit repeats") << QByteArray("61zz") << QByteArray::fromHex("6161");
    QTest::newRow("no signs or blanks") << QByteArray("-1 2") << QByteArray::fromHex("0000");
}

void TestPasswordCipher::hexDecodeRules()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, bytes);
    QByteArray buffer(8, '\x55');
    QCOMPARE(hexDecode(text, buffer.data(), buffer.size()), text.size() / 2);
    QCOMPARE(buffer.left(bytes.size()), bytes);
    QVERIFY(buffer.mid(bytes.size()).count('\x55') == buffer.size() - bytes.size());
}

void TestPasswordCipher::hexDecodeNeverLeavesItsBuffer()
{
    // The buffer is exactly `capacity` bytes on the heap, so the address
    // sanitizer reports any write past it; the input is a copy without any
    // terminator to lean on.
    const int capacity = 1024;
    for (int length = 0; length <= 2100; ++length) {
        const QByteArray text(length, 'a');
        const std::unique_ptr<char[]> input(new char[size_t(length) + 1]);
        memcpy(input.get(), text.constData(), size_t(length));
        const std::unique_ptr<char[]> buffer(new char[capacity]());
        const int decoded = hexDecode(QByteArray::fromRawData(input.get(), length), buffer.get(), capacity);
        if (length < 1 || length / 2 > capacity) {
            QCOMPARE(decoded, 0);
            QCOMPARE(buffer[0], '\0');
        } else {
            QCOMPARE(decoded, length / 2);
            // "aa" pairs give 0xaa; the lone last digit of an odd length gives
            // 0x0a unless it has no room left (2049 digits).
            const int last = (length - 1) / 2;
            if (last < capacity)
                QCOMPARE(buffer[last], length % 2 ? '\x0a' : '\xaa');
            else
                QCOMPARE(buffer[capacity - 1], '\xaa');
        }
    }
}

void TestPasswordCipher::decipherAnyStoredForm()
{
    // Whatever the stored form holds, deciphering stays in its buffer, ends
    // its text, and gives at most the 1023 bytes a password can have.
    const QByteArray fillers[] = {"a", "f", "7", "0", "z", "aB"};
    for (const QByteArray& filler : fillers) {
        for (int length = 0; length <= 2100; ++length) {
            QByteArray text = filler.repeated(length / filler.size() + 1).left(length);
            const QString clear = decipherText(QString::fromLatin1(text));
            QVERIFY(clear.size() <= 1023);
            if (length >= 2050 || filler == "0")
                QVERIFY2(clear.isEmpty(), qPrintable(QString::number(length)));
        }
    }
    // The longest stored form the program writes reads back in full.
    const QString longest(1023, QLatin1Char('k'));
    QCOMPARE(decipherText(encipherText(longest)), longest);
}

QTEST_GUILESS_MAIN(TestPasswordCipher)
#include "tst_passwordcipher.moc"
