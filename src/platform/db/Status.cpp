/*
 * Builds a Status whose shown number is picked from its error kind using the errnum table. None
 * gets 0, both elsewhere-row kinds share one number, and Locked and Sql take the generic number.
 */
#include "platform/db/Status.h"

namespace db {

Status Status::error(ErrorCode code, QString text) {
    // Starts at the generic number, so a code outside the listed cases still gets one.
    int number = errnum::Generic;
    switch (code) {
    case ErrorCode::None:
        number = 0;
        break;
    case ErrorCode::NotOpen:
        number = errnum::NotOpen;
        break;
    case ErrorCode::NoCurrentRow:
        number = errnum::NoCurrentRow;
        break;
    case ErrorCode::RowDeletedElsewhere:
    case ErrorCode::RowChangedElsewhere:
        number = errnum::RowDeletedElsewhere;
        break;
    case ErrorCode::DuplicateKey:
        number = errnum::DuplicateKey;
        break;
    case ErrorCode::BadValue:
        number = errnum::BadValue;
        break;
    case ErrorCode::UnknownField:
        number = errnum::UnknownField;
        break;
    case ErrorCode::Locked:
    case ErrorCode::Sql:
        number = errnum::Generic;
        break;
    }
    return {code, number, std::move(text)};
}

} // namespace db
