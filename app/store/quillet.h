#pragma once

// The store's public face: what code outside app/store includes. The engine opens, closes,
// deletes and sets aside boxes by name; the file layout (box, compaction and lock files) stays
// inside the store.

#include "store/aes_cipher.h"        // AesCipher: the key of an encrypted box
#include "store/binary_reader.h"     // BinaryReader: for type adapters
#include "store/binary_writer.h"     // BinaryWriter: for type adapters
#include "store/box.h"               // Box: put, putAll, get, deleteAll, keys, compact, closeBox
#include "store/builtin_adapters.h"  // the built-in adapters, field-indexed records
#include "store/builtin_types.h"     // DateTime, BigInt, Duration, Color, TimeOfDay
#include "store/quillet_error.h"     // QuilletError and its kinds, KeyMismatchError
#include "store/storage_engine.h"    // StorageEngine: initEngine, openBox, setBoxAside, ...
#include "store/stored_ranges.h"     // what the encoding can carry
#include "store/type_adapter.h"      // TypeAdapter<T>
#include "store/type_registry.h"     // TypeRegistry
#include "store/value.h"             // Value, Key, Object
#include "store/write_batch.h"       // WriteBatch: puts and deletions in one append
