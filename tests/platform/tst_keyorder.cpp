/*
 * Checks db::detail::orderOfKeys against a stable sort. The keys are packed end to end in one byte
 * buffer, with a vector of their end offsets. The expected result is the key indices sorted by
 * unsigned byte comparison, with equal keys keeping their input order. The data rows vary the
 * count, a common first part, the length and the number of byte values.
 */
#include "TestRegistry.h"
#include "platform/db/KeyOrder.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <numeric>

// The order of byte keys against a plain stable sort of the same keys.
class TestKeyOrder : public QObject {
    Q_OBJECT
private slots:
    void matchesStableSort_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shared"); // length of a beginning common to every key
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<int>("alphabet"); // distinct byte values used
        QTest::newRow("one key") << 1 << 0 << 5 << 256;
        QTest::newRow("short keys, many ties") << 2000 << 0 << 3 << 3;
        QTest::newRow("prefixes and zero bytes") << 3000 << 0 << 20 << 2;
        QTest::newRow("long common beginning") << 3000 << 21 << 12 << 4;
        QTest::newRow("every byte value") << 3000 << 7 << 30 << 256;
        // maxLength 0 makes every key the same 17 bytes, so the result must be 0 to 499 in order.
        QTest::newRow("equal keys") << 500 << 17 << 0 << 1;
    }
    void matchesStableSort() {
        QFETCH(int, count);
        QFETCH(int, shared);
        QFETCH(int, maxLength);
        QFETCH(int, alphabet);
        // A fixed seed makes every run build the same keys.
        QRandomGenerator rng(20240229);
        std::vector<std::vector<unsigned char>> keys(static_cast<size_t>(count));
        std::vector<unsigned char> bytes;
        std::vector<size_t> ends;
        for (auto& k : keys) {
            // Each key starts with the same shared bytes, so the order is decided only past them.
            k.assign(size_t(shared), 0xAB);
            // bounded(n) returns values from 0 to n - 1, so the length is 0 to maxLength
            // inclusive.
            const int len = maxLength > 0 ? int(rng.bounded(maxLength + 1)) : 0;
            for (int i = 0; i < len; ++i)
                k.push_back(
                    static_cast<unsigned char>(alphabet == 256 ? rng.bounded(256) : rng.bounded(alphabet)));
            bytes.insert(bytes.end(), k.begin(), k.end());
            // ends holds running totals: keys of length 3, 0 and 2 give 3, 3 and 5. An empty key
            // shows as two equal ends.
            ends.push_back(bytes.size());
        }
        std::vector<int> expected(static_cast<size_t>(count));
        std::iota(expected.begin(), expected.end(), 0);
        // std::stable_sort keeps tied keys in ascending index order, which orderOfKeys must match.
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            return std::lexicographical_compare(keys[size_t(a)].begin(), keys[size_t(a)].end(),
                                                keys[size_t(b)].begin(), keys[size_t(b)].end());
        });
        QCOMPARE(db::detail::orderOfKeys(bytes.data(), ends), expected);
    }
};

QD_TEST(TestKeyOrder)
#include "tst_keyorder.moc"
