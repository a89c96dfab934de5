import { describe, expect, it } from "vitest";
import { bankAccountKey, csvPreambleAccount, readAccountMemory, rememberAccount } from "./account-memory";

describe("where each bank account's rows went", () => {
  it.each([
    ["DE89 3704 0044 0532 0130 00", "DE89370400440532013000"],
    ["de89370400440532013000", "DE89370400440532013000"],
    ["", ""],
    ["x".repeat(101), ""],
  ])("remembers %j by %j", (name, key) => {
    expect(bankAccountKey({ name })).toBe(key);
  });

  it("reads only well-formed entries from the preferences", () => {
    expect(readAccountMemory({})).toEqual({});
    expect(readAccountMemory({ statementAccounts: ["A"] })).toEqual({});
    expect(
      readAccountMemory({
        statementAccounts: { A: " Checking ", B: 5, C: "", D: "x".repeat(301), ["K".repeat(101)]: "Long" },
      }),
    ).toEqual({ A: "Checking" });
  });

  it("moves a remembered account to the newest place, forgets one set to none, and keeps at most 100", () => {
    const memory = rememberAccount(rememberAccount({}, "A", "Checking"), "B", "Card");
    expect(Object.keys(rememberAccount(memory, "A", "Savings"))).toEqual(["B", "A"]);
    expect(rememberAccount(memory, "A", " ")).toEqual({ B: "Card" });
    expect(rememberAccount(memory, "", "Checking")).toBe(memory);
    let many = {};
    for (let i = 0; i < 101; i++) many = rememberAccount(many, `K${i}`, "Checking");
    expect(Object.keys(many)).toHaveLength(100);
    expect(many).not.toHaveProperty("K0");
  });
});

describe("the bank account a CSV file names above its header", () => {
  const file =
    "Kontoinhaber;Mara\nKonto;DE44 5001 0517 5407 3249 31\n\nDatum;Empfänger IBAN;Betrag\n03.02.2026;FR7630004000031234567890143;-5,00";
  it.each([
    ["an IBAN above the header, written with spaces", file, 4, "DE44500105175407324931"],
    [
      "a counterparty's IBAN in a row below it does not count",
      file.replace("DE44 5001 0517 5407 3249 31", "Giro"),
      4,
      "",
    ],
    ["a file whose header is its first line", "Date,Amount\n2026-02-03,-5", 1, ""],
  ])("%s", (_name, text, headerLine, expected) => {
    expect(csvPreambleAccount(text, headerLine)).toBe(expected);
  });
});
