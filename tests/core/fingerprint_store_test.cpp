/*
 * Follows a fingerprint template from enrolment to recognition: enrol() checks and encrypts the
 * scans into a row, all_templates() decrypts the rows, and identify() scores them against a new
 * scan. These steps share one key file, which is made on first use, so losing or changing it
 * affects rows written earlier. The fixture supplies two employees with recorded consent and a
 * fake scanner whose samples are plain words, which lets a test compare a decrypted template with
 * the text it enrolled.
 */
#include "base/errors.h"
#include "core/fingerprint.h"
#include "core/fingerprint_key.h"
#include "core/fingerprint_matching.h"
#include "db/database.h"

#include "support/data_folder.h"
#include "support/fake_scanner.h"
#include "support/log_capture.h"
#include "support/refusal.h"
#include "support/seed.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <thread>

namespace qm {
namespace {

using test::FakeScanner;

const QString ACTOR = QStringLiteral("boss");
// Finger names must match exactly, case included: the refusals test passes "right index" and gets
// "Please choose a finger."
const QString RIGHT_INDEX = QStringLiteral("Right index");
const QString LEFT_INDEX = QStringLiteral("Left index");

class FingerprintStoreTest : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        ann = test::seed_employee(QStringLiteral("E1"), QStringLiteral("Ann"), QStringLiteral("Bee"));
        bob = test::seed_employee(QStringLiteral("E2"), QStringLiteral("Bob"), QStringLiteral("Cox"));
        // Consent has to be on record before enrolment. The refusals test seeds a third employee
        // without it, and enrol() turns her away.
        set_consent(ann, true, ACTOR);
        set_consent(bob, true, ACTOR);
    }

    // Three samples are the fewest that enrol() takes: two are refused and four are accepted in
    // the refusals test. Equal samples also match one another, so the merge succeeds.
    static std::vector<QByteArray> three(const char* sample)
    {
        return {sample, sample, sample};
    }


    // Tests steer it through its score and next_threshold hooks. GoogleTest builds a new fixture
    // for each test, so a hook set in one does not reach the next.
    FakeScanner scanner;
    qint64 ann = 0;
    qint64 bob = 0;
};

TEST_F(FingerprintStoreTest, KeyIsMadeOnceProtectedAndReadBackEachTime)
{
    // Recording consent in SetUp does not make the key; asking for the cipher does.
    EXPECT_FALSE(QFile::exists(fingerprint_key_path()));
    const QByteArray token = fingerprint_cipher().encrypt("template");
    QFile file(fingerprint_key_path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_FALSE(stored.isEmpty());
    // This second call must arrive at the same key, or the token from the first call would not
    // decrypt.
    EXPECT_EQ(fingerprint_cipher().decrypt(token), "template");
    // The file holds no key text: it does not itself serve as a key.
    EXPECT_THROW(Fernet{stored}, std::invalid_argument);
    // A Fernet key in text form is 44 characters long, so this tries a key-sized slice of the
    // file. The constructor or decrypt() may be the one to throw, hence the wide exception type.
    EXPECT_THROW(Fernet(stored.mid(4, 44)).decrypt(token), std::exception);
}

TEST_F(FingerprintStoreTest, AnotherUsersKeyFileCannotBeUnprotected)
{
    // The key file has to exist first; with none there, the call below would make a new key and
    // succeed.
    fingerprint_cipher();
    QTemporaryDir other_user;
    // Changing the config folder plays the other user. The key file stays where it was, and
    // reading it must now fail rather than replace it.
    test::ScopedEnv env("XDG_CONFIG_HOME", other_user.path().toUtf8());
    try {
        fingerprint_cipher();
        FAIL() << "another user read the key";
    } catch (const OsError& error) {
        EXPECT_STREQ(error.what(), "Windows could not protect the fingerprint key.");
    }
}

TEST_F(FingerprintStoreTest, ProcessesRacingToMakeTheKeyAllEndUpWithOne)
{
    // Sized before the threads start, so that each writes its own element and the vector never
    // reallocates under them.
    std::vector<QByteArray> tokens(6);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // The index is captured by value because the loop goes on changing it. If two threads each
        // kept a key of their own, one of the tokens would fail to decrypt below.
        threads.emplace_back([&, i] { tokens[i] = fingerprint_cipher().encrypt("x"); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const Fernet cipher = fingerprint_cipher();
    for (const QByteArray& token : tokens) {
        EXPECT_EQ(cipher.decrypt(token), "x");
    }
}

TEST_F(FingerprintStoreTest, TemplatesOfActiveEmployeesAreReadBackAndBadOnesSkipped)
{
    EXPECT_TRUE(all_templates().empty());
    // Reading makes the key even when there is no row to decrypt.
    EXPECT_TRUE(QFile::exists(fingerprint_key_path()));
    enrol(scanner, ann, RIGHT_INDEX, three("ann"), ACTOR);
    enrol(scanner, bob, RIGHT_INDEX, three("bob"), ACTOR);
    {
        db::Connection conn = db::get_connection();
        conn.execute("UPDATE employees SET is_active = 0 WHERE id = ?", {bob});
        const QByteArray token = conn.query_one("SELECT template FROM fingerprint_templates "
                                                "WHERE employee_id = ?", {ann})->blob("template");
        EXPECT_NE(token, "ann");
        QByteArray changed = token;
        // Picks a character that is sure to differ. Fernet signs the whole token, so one changed
        // character is enough to make decryption fail.
        changed[20] = changed[20] == 'A' ? 'B' : 'A';
        conn.execute("INSERT INTO fingerprint_templates (employee_id, finger, template) "
                     "VALUES (?, ?, ?)", {ann, LEFT_INDEX, changed});
    }
    // Starts after the enrolments, so that the count below covers the reading alone.
    test::LogCapture log;
    const std::vector<StoredTemplate> templates = all_templates();
    // Of three rows, Bob's is dropped without a log line because he is inactive, Ann's altered one
    // is skipped with the warning, and her good one remains.
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates[0].employee_id, ann);
    EXPECT_EQ(templates[0].template_bytes, "ann");
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.records()[0].message,
              u"A fingerprint template could not be read; that employee needs to enrol again");
}

TEST_F(FingerprintStoreTest, LosingTheKeyMakesANewOneAndOldTemplatesNeedEnrollingAgain)
{
    enrol(scanner, ann, RIGHT_INDEX, three("ann"), ACTOR);
    ASSERT_TRUE(QFile::remove(fingerprint_key_path()));
    test::LogCapture log;
    // The row is still there, but it was encrypted under the removed key and cannot be read with
    // the new one.
    EXPECT_TRUE(all_templates().empty());
    EXPECT_TRUE(QFile::exists(fingerprint_key_path()));
    EXPECT_EQ(log.records().size(), 1u);
    // The old row still counts: the finger must be removed before it is enrolled again.
    EXPECT_EQ(test::refusal_of<FingerprintError>([&] { enrol(scanner, ann, RIGHT_INDEX, three("ann"), ACTOR); }),
              "That finger is already enrolled. Remove it first to enrol it again.");
}

TEST_F(FingerprintStoreTest, IdentifyTakesTheBestScoreAtOrAboveTheThreshold)
{
    EXPECT_EQ(identify(scanner, "x"), std::nullopt);
    EXPECT_EQ(scanner.match_calls, 0);

    enrol(scanner, ann, RIGHT_INDEX, three("ann"), ACTOR);
    enrol(scanner, bob, RIGHT_INDEX, three("bob"), ACTOR);
    EXPECT_EQ(identify(scanner, "bob"), bob);
    EXPECT_EQ(identify(scanner, "cat"), std::nullopt);

    // The score depends on the stored template alone, so each call fixes one score for Ann and one
    // for Bob. The hook receives the template already decrypted.
    const auto scored = [&](double for_ann, double for_bob) {
        scanner.score = [=](const QByteArray&, const QByteArray& stored) {
            return stored == "ann" ? for_ann : for_bob;
        };
        return identify(scanner, "sample");
    };
    EXPECT_EQ(scored(50, 49.9), ann);          // equal to the threshold counts
    EXPECT_EQ(scored(49.9, 49.9), std::nullopt);
    EXPECT_EQ(scored(70, 70), ann);            // a tie keeps the first
    EXPECT_EQ(scored(60, 61), bob);            // a strictly higher later score wins

    // The threshold is read again after each match.
    std::vector<double> thresholds = {80, 10};
    std::size_t read = 0;
    // Gives 80 once and 10 from then on. Ann's 70 is held against 80 and fails, then Bob's 20 is
    // held against 10 and passes; a single reading of either value would give another answer.
    scanner.next_threshold = [&] { return thresholds[std::min(read++, thresholds.size() - 1)]; };
    EXPECT_EQ(scored(70, 20), bob);
}

TEST_F(FingerprintStoreTest, EnrolmentRefusalsInOrder)
{
    const qint64 cat = test::seed_employee(QStringLiteral("E3"), QStringLiteral("Cat"), QStringLiteral("Dee"));
    enrol(scanner, bob, RIGHT_INDEX, three("bob"), ACTOR);
    enrol(scanner, ann, RIGHT_INDEX, three("ann1"), ACTOR);
    const qint64 templates = test::count_rows("fingerprint_templates");
    const qint64 lines = test::count_rows("audit_log");
    // Two rows break more than one rule and so fix the order. Cat lacks consent and names an
    // unknown finger, and consent is reported. One scan among three that matches Bob is reported
    // before the scans' failure to match each other.
    const struct {
        qint64 employee;
        QString finger;
        std::vector<QByteArray> samples;
        const char* message;
    } cases[] = {
        {cat, QStringLiteral("Big toe"), three("cat"),
         "Please record that the employee has been told and agrees first."},
        {ann, QStringLiteral("right index"), three("new"), "Please choose a finger."},
        {ann, LEFT_INDEX, {"new", "new"}, "Please scan the finger 3 times."},
        {ann, RIGHT_INDEX, three("new"),
         "That finger is already enrolled. Remove it first to enrol it again."},
        {ann, LEFT_INDEX, {"new", "bob", "new"},
         "That fingerprint is already enrolled for another employee."},
        {ann, LEFT_INDEX, {"new", "ann1", "other"},
         "Those scans didn't match each other. Please try again."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(test::refusal_of<FingerprintError>([&] { enrol(scanner, c.employee, c.finger, c.samples, ACTOR); }), c.message);
    }
    // This one succeeds and brings Ann to the limit of two fingers.
    enrol(scanner, ann, LEFT_INDEX, {"ann2", "ann2", "ann2", "ann2"}, ACTOR);
    EXPECT_EQ(test::refusal_of<FingerprintError>([&] { enrol(scanner, ann, QStringLiteral("Right thumb"), three("t"), ACTOR); }),
              "An employee can have 2 fingers enrolled.");
    // At the limit, a finger that is already enrolled still gets its own message first.
    EXPECT_EQ(test::refusal_of<FingerprintError>([&] { enrol(scanner, ann, RIGHT_INDEX, three("t"), ACTOR); }),
              "That finger is already enrolled. Remove it first to enrol it again.");
    // One more row and one more audit line than before the refusals: both come from the left
    // index, so a refusal writes neither.
    EXPECT_EQ(test::count_rows("fingerprint_templates"), templates + 1);
    EXPECT_EQ(test::count_rows("audit_log"), lines + 1);
}

TEST_F(FingerprintStoreTest, EnrolmentStoresTheEncryptedMergeWithItsAuditLine)
{
    enrol(scanner, ann, RIGHT_INDEX, three("ann"), ACTOR);
    const std::vector<FingerRecord> fingers = list_fingers(ann);
    ASSERT_EQ(fingers.size(), 1u);
    EXPECT_EQ(fingers[0].finger, RIGHT_INDEX);
    EXPECT_EQ(fingers[0].scanner_name, u"Fake scanner");
    EXPECT_EQ(fingers[0].enrolled_by, ACTOR);
    db::Connection conn = db::get_connection();
    // Consent and enrolment both write audit lines, so the newest is taken by id.
    const db::Row line = *conn.query_one("SELECT * FROM audit_log ORDER BY id DESC LIMIT 1");
    EXPECT_EQ(line.text("action"), u"Fingerprint enrolled");
    EXPECT_EQ(line.text("detail"), QStringLiteral("Employee %1: Right index").arg(ann));
    EXPECT_EQ(line.text("username"), ACTOR);
}

}  // namespace
}  // namespace qm
