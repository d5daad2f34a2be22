// How RestClient's log shows bodies and addresses: secrets masked, the rest
// as compact JSON (members of an object in name order), non-JSON never shown.

#include "SecretMasking.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using morva::network::maskSecrets;
using morva::network::maskUrl;

struct MaskRow {
    const char* name;
    QByteArray body;
    std::string shown;
};

// Rows are shown by name in test output.
void PrintTo(const MaskRow& row, std::ostream* out) {
    *out << row.name;
}

class SecretMaskingTest : public testing::TestWithParam<MaskRow> {};

TEST_P(SecretMaskingTest, ShowsTheBodyWithItsSecretsMasked) {
    EXPECT_EQ(maskSecrets(GetParam().body).toStdString(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, SecretMaskingTest,
    testing::Values(
        MaskRow{"NothingSecret", R"({"amount":5,"name":"Ann","ok":true,"none":null})",
                R"({"amount":5,"name":"Ann","none":null,"ok":true})"},
        MaskRow{"PinTokenAndHashHidden", R"({"pinCode":"1234","token":"abc","hash":"h0h0"})",
                R"({"hash":"***","pinCode":"***","token":"***"})"},
        MaskRow{"EveryCardKeyKeepsLastFour",
                R"({"card":"1234567812345678","cardNumber":"4000001234567899",)"
                R"("cardPan":"5555444433332222","discCardId":"7777000011119999",)"
                R"("discountCard":"99001122","presentCard":"ABCDE"})",
                R"({"card":"***5678","cardNumber":"***7899","cardPan":"***2222",)"
                R"("discCardId":"***9999","discountCard":"***1122","presentCard":"***BCDE"})"},
        MaskRow{"CardOfFourCharactersOrFewerFullyHidden",
                R"({"card":"1234","cardPan":"12","discCardId":"","presentCard":"12345"})",
                R"({"card":"***","cardPan":"***","discCardId":"***","presentCard":"***2345"})"},
        MaskRow{"NumbersMaskedAsTheirText",
                R"({"pinCode":1234,"card":1234567812345678,"discountCard":987,"amount":12.5})",
                R"({"amount":12.5,"card":"***5678","discountCard":"***","pinCode":"***"})"},
        MaskRow{"FractionalCardNumberMaskedAsItsText", R"({"cardNumber":123456.75})",
                R"({"cardNumber":"***6.75"})"},
        MaskRow{"NestedObjects",
                R"({"client":{"card":"1234567812345678","name":"Ann",)"
                R"("auth":{"token":"t0k3n","user":"ann"}},"sum":3})",
                R"({"client":{"auth":{"token":"***","user":"ann"},"card":"***5678","name":"Ann"},)"
                R"("sum":3})"},
        MaskRow{"ArrayOfObjectsAtTheTop",
                R"([{"pinCode":"0000"},{"cardNumber":"4000001234567899"},7,"free text"])",
                R"([{"pinCode":"***"},{"cardNumber":"***7899"},7,"free text"])"},
        MaskRow{"ArraysInsideObjects",
                R"({"items":[{"discCardId":"1111222233334444","qty":2},{"hash":"x"}],)"
                R"("tags":["a","b"]})",
                R"({"items":[{"discCardId":"***4444","qty":2},{"hash":"***"}],"tags":["a","b"]})"},
        MaskRow{"ArrayUnderASecretKeyHasEachElementMasked",
                R"({"card":["1234567812345678","98765",4321],"token":["a","b"]})",
                R"({"card":["***5678","***8765","***"],"token":["***","***"]})"},
        MaskRow{"ObjectUnderASecretKeyIsWalked", R"({"token":{"pinCode":"1111","kind":"bearer"}})",
                R"({"token":{"kind":"bearer","pinCode":"***"}})"},
        MaskRow{"BooleansAndNullsUnderSecretKeysStay",
                R"({"pinCode":null,"hash":false,"card":true})",
                R"({"card":true,"hash":false,"pinCode":null})"},
        MaskRow{"SimilarKeysAreNotSecrets",
                R"({"cardholder":"Ann Lee","pin":"1234","Token":"x","cards":"12345678"})",
                R"({"Token":"x","cardholder":"Ann Lee","cards":"12345678","pin":"1234"})"},
        MaskRow{"CardLastFourCountsCharactersNotBytes", R"({"card":"№ 12345678 ÿé€€"})",
                R"({"card":"***ÿé€€"})"},
        MaskRow{"SpacesAroundJsonAreDropped", " \n{ \"token\" : \"abc\" }\n", R"({"token":"***"})"},
        MaskRow{"EmptyObject", "{}", "{}"}, MaskRow{"EmptyArray", "[]", "[]"},
        MaskRow{"EmptyBody", "", "<empty>"},
        MaskRow{"PlainText", "pinCode=1234", "<12 bytes, not JSON>"},
        MaskRow{"CutJson", R"({"pinCode":"12)", "<14 bytes, not JSON>"},
        MaskRow{"JsonString", R"("1234567812345678")", "<18 bytes, not JSON>"},
        MaskRow{"JsonNumber", "1234", "<4 bytes, not JSON>"},
        MaskRow{"Whitespace", "  \n", "<3 bytes, not JSON>"},
        MaskRow{"BinaryBytes", QByteArray("\x00\x01\xff", 3), "<3 bytes, not JSON>"}),
    [](const testing::TestParamInfo<MaskRow>& info) { return std::string(info.param.name); });

struct UrlRow {
    const char* name;
    const char* url;
    std::string shown;
};

// Rows are shown by name in test output.
void PrintTo(const UrlRow& row, std::ostream* out) {
    *out << row.name;
}

class UrlMaskingTest : public testing::TestWithParam<UrlRow> {};

TEST_P(UrlMaskingTest, ShowsTheAddressWithoutItsSecrets) {
    EXPECT_EQ(maskUrl(QUrl(QString::fromUtf8(GetParam().url))).toStdString(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, UrlMaskingTest,
    testing::Values(UrlRow{"Plain", "http://127.0.0.1:8080/api/v1/pay",
                           "http://127.0.0.1:8080/api/v1/pay"},
                    UrlRow{"UserAndPasswordDropped", "https://cashier:s3cr3t@127.0.0.1/pay",
                           "https://127.0.0.1/pay"},
                    UrlRow{"QueryWithoutSecretsKept", "http://127.0.0.1/find?n=2&name=Ann",
                           "http://127.0.0.1/find?n=2&name=Ann"},
                    UrlRow{"SecretQueryValuesMasked",
                           "http://127.0.0.1/find?token=abc&card=1234567812345678&n=2&pinCode=1",
                           "http://127.0.0.1/find?token=***&card=***5678&n=2&pinCode=***"}),
    [](const testing::TestParamInfo<UrlRow>& info) { return std::string(info.param.name); });

} // namespace
