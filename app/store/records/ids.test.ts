import { describe, expect, it } from "vitest";
import fc from "fast-check";
import { contentHash } from "./content-hash";
import { deepEqual } from "./deep-equal";
import { idSuffix, isRecordId, newRecordId, typeOfId } from "./ids";

const ALPHABET = "0123456789abcdefghjkmnpqrstvwxyz";

describe("newRecordId", () => {
  it("is 26 characters of the alphabet, time first", () => {
    const id = newRecordId(0x0123456789, (b) => b.fill(0xff));
    expect(id).toHaveLength(26);
    expect([...id].every((c) => ALPHABET.includes(c))).toBe(true);
    // 80 one-bits are sixteen "z"
    expect(id.slice(10)).toBe("z".repeat(16));
    const t = [...id.slice(0, 10)].reduce((n, c) => n * 32 + ALPHABET.indexOf(c), 0);
    expect(t).toBe(0x0123456789);
  });

  it("takes the random bytes' bits in order, five at a time", () => {
    const bytes = [0b10000100, 0b00100001, 0, 0, 0, 0, 0, 0, 0, 0x01];
    const id = newRecordId(0, (b) => b.set(bytes));
    // 10000 10000 10000 10000 1 ... last byte ends in 00001
    expect(id.slice(10, 14)).toBe("gggg");
    expect(id.slice(-1)).toBe("1");
  });

  it("falls back to the time when no generator is there", () => {
    const ms = 1_760_000_000_123;
    const bytes = Array.from({ length: 10 }, (_, i) => (ms * (i + 7)) & 0xff);
    expect(newRecordId(ms, null)).toBe(newRecordId(ms, (b) => b.set(bytes)));
  });

  it("sorts by time", () => {
    fc.assert(
      fc.property(fc.integer({ min: 0, max: 2 ** 48 }), fc.integer({ min: 1, max: 2 ** 20 }), (t, dt) => {
        expect(newRecordId(t) < newRecordId(t + dt)).toBe(true);
      }),
    );
  });
});

describe("id helpers", () => {
  it.each([
    ["note:abc", "abc", "item"],
    ["todo:a:b", "a:b", "item"],
    ["event:x", "x", "item"],
    ["item:x", "x", "item"],
    ["folder:notes-inbox", "notes-inbox", "folder"],
    ["settings:main", "main", "settings"],
  ])("%s", (id, suffix, type) => {
    expect(idSuffix(id)).toBe(suffix);
    expect(typeOfId(id)).toBe(type);
  });

  it.each([
    ["note:x", true],
    ["note:", false],
    ["Note:x", false],
    ["note:a b", false],
    [":x", false],
    ["a:" + "x".repeat(200), true],
    ["a:" + "x".repeat(201), false],
  ])("isRecordId(%j) = %s", (id, ok) => {
    expect(isRecordId(id)).toBe(ok);
  });
});

describe("contentHash", () => {
  it.each([
    ["", "e69de29bb2d1d6434b8b29ae775ad8c2e48c5391"],
    ["hello\n", "ce013625030ba8dba906f756967f9e9ca394464a"],
    // multi-byte text: the length is counted in UTF-8 bytes
    ["č\n", "07a060ced828fd2f5772745d2f4bb0684e9dd039"],
  ])("of %j", (text, want) => {
    expect(contentHash(text)).toBe(want);
  });
});

describe("deepEqual", () => {
  it.each([
    [{ a: 1, b: undefined }, { a: 1 }, true],
    [{ a: [1, { b: 2 }] }, { a: [1, { b: 2 }] }, true],
    [{ a: [1, 2] }, { a: [2, 1] }, false],
    [[], {}, false],
    [null, {}, false],
    [{ a: null }, {}, false],
    [{ a: 1 }, { a: 1, b: 2 }, false],
    ["1", 1, false],
  ])("%j vs %j", (a, b, want) => {
    expect(deepEqual(a, b)).toBe(want);
    expect(deepEqual(b, a)).toBe(want);
  });

  it("agrees with JSON equality on JSON values", () => {
    fc.assert(
      fc.property(fc.jsonValue(), (v) => {
        expect(deepEqual(v, JSON.parse(JSON.stringify(v)))).toBe(true);
      }),
    );
  });
});
