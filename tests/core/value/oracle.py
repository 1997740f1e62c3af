"""Writes generated cases with Python's own answers, one JSON array per line: [operation, input, answer].

Where the program departs from Python on purpose, the case is left out here and has its own test.
"""
import json
import random
import struct
import unicodedata

rng = random.Random(20240615)
LETTERS = "ab Z09_'\"\\/\t\n\x00\x1f\x7f\xa0\xadéßİǅﬁΣσ٣²\u0301\u200b\u2028\u3000€走😀\U000e0001"


def text(alphabet=LETTERS, longest=8):
    return "".join(rng.choice(alphabet) for _ in range(rng.randrange(longest + 1)))


def real():
    while True:
        number = rng.choice([struct.unpack("d", rng.randbytes(8))[0], rng.uniform(-1e3, 1e3),
                             round(rng.uniform(-10, 10), 3), 10.0 ** rng.randint(-7, 22)])
        if number - number == 0:
            return number


def value(depth=0):
    kind = rng.randrange(8 if depth < 3 else 6)
    if kind == 6:
        return [value(depth + 1) for _ in range(rng.randrange(4))]
    if kind == 7:
        return {text(): value(depth + 1) for _ in range(rng.choice([0, 1, 3, 3, 3, 70 if depth == 2 else 2]))}
    return [None, rng.random() < 0.5, rng.randint(-2**63, 2**64 - 1), rng.randint(-99, 99), real(), text()][kind]


def outcome(work):
    try:
        return work()
    except (ValueError, TypeError) as error:
        return f"{type(error).__name__}: {error}"


def damaged(document):
    at = rng.randrange(len(document) + 1)
    return rng.choice([document[:at], document[:at] + document[at + 1:],
                       document[:at] + rng.choice('[]{}:,"\\ \n-.e0tu') + document[at:]])


def reading(document):
    """Python's reading, or None where ours is meant to differ."""
    try:
        read = json.loads(document)
    except json.JSONDecodeError as error:
        trailing_comma = document[:error.pos].rstrip().endswith(",") and document[error.pos:error.pos + 1] in ("]", "}")
        escape_at_end = "uXXXX" in error.msg and len(document) - error.pos <= 5
        return None if trailing_comma or escape_at_end else f"JSONDecodeError: {error}"
    written = json.dumps(read, ensure_ascii=False, separators=(",", ":"))
    lone_surrogate = any(unicodedata.category(c) == "Cs" for c in written)
    return None if lone_surrogate else written


def case(operation, argument, answer):
    if answer is not None:
        print(json.dumps([operation, argument, answer]))


for _ in range(400):
    item = value()
    case("repr", item, repr(item))
    case("compact", item, json.dumps(item, ensure_ascii=False, separators=(",", ":")))
    case("indented", item, json.dumps(item, indent=2))
    case("canonical", item, json.dumps(item, sort_keys=True, separators=(",", ":")))
    for _ in range(4):
        document = damaged(json.dumps(item, indent=rng.choice([None, 1]), ensure_ascii=rng.random() < 0.5))
        case("read", document, reading(document))

for _ in range(2000):
    number, digits, word = real(), text("0123456789_+-.e ٣\u3000nai", 6), text()
    case("repr", number, repr(number))
    case("general", number, f"{number:g}")
    case("round3", number, repr(round(number, 3)))
    case("int", digits, outcome(lambda: str(int(digits))))
    case("float", digits, outcome(lambda: repr(float(digits))))
    case("texts", word, repr([word.strip(), word.split(), word.splitlines(), word.title(), word.capitalize(),
                              word.lower(), word.isdigit(), word.isdecimal(), len(word)]))

for seed in [0, 42, -5, 2**32, 2**63 - 1, "", "timing profile é"]:
    drawn, cards = random.Random(seed), list(range(9))
    draws = [drawn.random(), drawn.randrange(10), drawn.randrange(2**40), drawn.randint(-3, 3),
             drawn.uniform(1, 3), drawn.gauss(0, 1), drawn.gauss(5, 2)]
    drawn.shuffle(cards)
    case("random", seed, repr(draws + [cards, [drawn.getrandbits(32) for _ in range(700)][-1]]))
