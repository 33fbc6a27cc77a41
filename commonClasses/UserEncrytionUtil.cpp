/*
 * Puts a UserDefault store behind EncrytionUtil::XORM, so that both keys and values are scrambled
 * on the way in and looked up the same way on the way out. Integers travel as decimal text through
 * the string pair. Reading applies the same scramble as writing, so a value comes back only when
 * the secret is the same and XORM undoes itself.
 */
#include "UserEncrytionUtil.h"

#include "EncrytionUtil.h"
#include "_Player.h"
#include "store/UserDefault.h"

namespace {

// A null text counts as empty. The end index handed to XORM is size − 1, which is −1 for an empty
// text.
std::string scrambled(const char* text, const char* secret) {
    std::string result = text != nullptr ? text : "";
    EncrytionUtil::XORM(result, 0, static_cast<int>(result.size()) - 1, secret);
    return result;
}

}  // namespace

void UserEncrytionUtil::setStringForKey(fw::UserDefault* store, const char* key, const char* value,
                                        const char* secret) {
    if (store == nullptr) return;
    store->setStringForKey(scrambled(key, secret).c_str(), scrambled(value, secret));
    store->flush();
}

void UserEncrytionUtil::setIntegerForKey(fw::UserDefault* store, const char* key, int value,
                                         const char* secret) {
    setStringForKey(store, key, std::to_string(value).c_str(), secret);
}

std::string UserEncrytionUtil::getStringForKey(fw::UserDefault* store, const char* key, const char* secret) {
    if (store == nullptr) return std::string();
    std::string value = store->getStringForKey(scrambled(key, secret).c_str(), "");
    return scrambled(value.c_str(), secret);
}

int UserEncrytionUtil::getIntegerForKey(fw::UserDefault* store, const char* key, const char* secret) {
    return cppStringToInt(getStringForKey(store, key, secret));
}
