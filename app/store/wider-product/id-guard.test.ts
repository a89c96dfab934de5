import { describe, expect, it } from "vitest";
import { checkIdentityNumbers, looksLikeIdNumber } from "./id-guard";
import { OpError } from "../engine/op-error";
import type { VaultRecord } from "../types";

describe("looksLikeIdNumber", () => {
  it.each([
    // 1. passports and ID cards
    "Passport no. PA 1234567",
    "passport number: 123456789",
    "Potni list št. PB1234567",
    "potnega lista številka 12 34 56 7",
    "Osebna izkaznica #IA123456",
    "ID card 123456",
    "id-card:AB 98765432",
    "Identity card no 1 2 3 4 5 6",
    // 2. tax numbers
    "davčna številka: SI 12345678",
    "Davčna št. 12345678",
    "DŠ 12.34.56.78",
    "ID za DDV: SI12345678",
    "VAT ID SI-12345678",
    "tax number = 12345678",
    "tax no 12 34 56 78",
    "taxid:12345678",
    "tax_id 12345678",
    "Tax-ID #12345678",
    // 3. registration numbers
    "matična številka 1234567",
    "Matična št.: 1234567000",
    "MŠ 12.345.678",
    "registration number 12345678",
    "reg. no: 1234567",
    // 4. SI and eight digits
    "Pay to SI12345678 today",
    "SI-12345678",
    // 5. field names next to a number
    'taxNo: "12345"',
    "regNo=12 345",
    "davčni: 98765",
    'matično"12345',
    // 6. personal number with a valid check digit
    "0101990500003",
    "EMŠO 1503855001239",
    "31-12-999-509-995",
  ])("matches %j", (text) => {
    expect(looksLikeIdNumber(text)).toBe(true);
  });

  it.each([
    "Passport photo",
    "passport no. 12345", // five digits
    "ID card 1234567890", // ten digits
    "Rent for March: 1234.56",
    "si12345678", // rule 4 wants capitals; nothing else applies
    "ISI12345678", // preceded by a letter
    "SI123456789", // nine digits
    "0101990500004", // wrong check digit
    "3201990500003", // day 32
    "0113990500003", // month 13
    "10101990500003", // part of a longer run
    "IBAN SI56 1910 0000 0123 438",
    "Phone +386 40 123 456",
  ])("does not match %j", (text) => {
    expect(looksLikeIdNumber(text)).toBe(false);
  });

  it("rule 5 catches a davčn word written next to digits", () => {
    expect(looksLikeIdNumber("davčna 12345678")).toBe(true);
  });
});

describe("checkIdentityNumbers", () => {
  const base = {
    id: "person:p",
    type: "person",
    slug: "p",
    title: "P",
    aliases: [],
    archived: null,
    created: "2026-01-01",
    createdBy: "x",
    updated: "2026-01-01",
    updatedBy: "x",
  };

  it("names the top-level field holding the match, searching nested values", () => {
    const rec = { ...base, contacts: [{ note: "passport no 1234567" }] } as VaultRecord;
    try {
      checkIdentityNumbers(rec);
      expect.unreachable();
    } catch (e) {
      expect(e).toBeInstanceOf(OpError);
      expect(e).toMatchObject({
        code: "invalid",
        message: "ID numbers aren't stored in Den",
        field: "contacts",
      });
    }
  });

  it("exempts an organisation's taxId and ignores other types", () => {
    expect(() =>
      checkIdentityNumbers({ ...base, id: "org:o", type: "org", taxId: "SI12345678" } as VaultRecord),
    ).not.toThrow();
    expect(() =>
      checkIdentityNumbers({ ...base, type: "person", taxId: "SI12345678" } as VaultRecord),
    ).toThrow(OpError);
    expect(() =>
      checkIdentityNumbers({ ...base, id: "note:n", type: "item", title: "SI12345678" } as VaultRecord),
    ).not.toThrow();
  });
});
