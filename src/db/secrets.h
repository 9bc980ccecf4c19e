#pragma once
// Salted PBKDF2-HMAC-SHA256 digests of passwords and PINs.
//
// A stored pair is a digest of 64 lower-case hex characters and a salt of 32 lower-case
// hex characters. The salt's 32 characters themselves (their ASCII bytes) are the PBKDF2
// salt. The iteration count is not stored: it follows from the kind of secret.

#include <QString>

namespace qm::db {

inline constexpr int PBKDF2_ROUNDS = 200000;  // user passwords
inline constexpr int PIN_ROUNDS = 100000;     // employee PINs

struct SecretHash {
    QString digest;
    QString salt;
};

// The digest of `secret` with `salt`, or with a new random salt when `salt` is empty.
SecretHash hash_secret(const QString& secret, const QString& salt = QString(),
                       int rounds = PBKDF2_ROUNDS);

// Whether `secret` gives `stored_hash` with that salt and count; compared in constant time.
bool check_secret(const QString& secret, const QString& stored_hash, const QString& salt,
                  int rounds = PBKDF2_ROUNDS);

// Whether a stored pair has the form that hash_secret gives it: a digest of 64 and a salt
// of 32 lower-case hex characters. Any other pair matches no secret.
bool has_stored_form(const SecretHash& stored);

// Spends the time of one check on a fixed dummy hash, so that a name or number with no
// account behind it takes as long to refuse as a wrong secret for a real one.
void spend_dummy_check(const QString& secret, int rounds);

}  // namespace qm::db
