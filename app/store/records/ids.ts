// Record ids: `newRecordId` makes 26-character time-ordered suffixes; the caller adds the prefix.
//
//   const id = "folder:" + newRecordId();
//   idSuffix("note:abc")  // "abc"
//   typeOfId("todo:x")    // "item"

const ALPHABET = "0123456789abcdefghjkmnpqrstvwxyz";
const ITEM_PREFIXES = new Set(["item", "note", "todo", "event"]);

type RandomFill = (bytes: Uint8Array) => void;

function platformRandom(): RandomFill | null {
  const c = (globalThis as { crypto?: { getRandomValues?: (b: Uint8Array) => Uint8Array } }).crypto;
  if (c && typeof c.getRandomValues === "function") return (b) => void c.getRandomValues!(b);
  return null;
}

/**
 * 10 characters of time (ms, most significant first) + 16 characters of 80 random bits.
 * `random` null means no cryptographic generator: the bytes then come from the time.
 */
export function newRecordId(
  nowMs: number = Date.now(),
  random: RandomFill | null = platformRandom(),
): string {
  let t = Math.max(0, Math.floor(nowMs));
  const time: string[] = [];
  for (let i = 0; i < 10; i++) {
    time.push(ALPHABET[t % 32]!);
    t = Math.floor(t / 32);
  }
  let out = time.reverse().join("");
  const bytes = new Uint8Array(10);
  if (random) random(bytes);
  else for (let i = 0; i < 10; i++) bytes[i] = (nowMs * (i + 7)) & 0xff;
  // Take the bytes' bits in order, five at a time.
  let acc = 0;
  let bits = 0;
  for (const byte of bytes) {
    acc = (acc << 8) | byte;
    bits += 8;
    while (bits >= 5) {
      bits -= 5;
      out += ALPHABET[(acc >> bits) & 31]!;
    }
    acc &= (1 << bits) - 1;
  }
  return out;
}

/** The text after the first colon (the whole id when there is none). */
export function idSuffix(id: string): string {
  const at = id.indexOf(":");
  return at < 0 ? id : id.slice(at + 1);
}

/** The id's prefix, with item, note, todo and event read as `item`. */
export function typeOfId(id: string): string {
  const at = id.indexOf(":");
  const prefix = at < 0 ? id : id.slice(0, at);
  return ITEM_PREFIXES.has(prefix) ? "item" : prefix;
}

const ID_RE = /^[a-z]+:\S{1,200}$/;

/** Lower-case prefix, a colon, then 1-200 characters without white space. */
export function isRecordId(value: unknown): value is string {
  return typeof value === "string" && ID_RE.test(value);
}
