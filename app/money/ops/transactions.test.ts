import { describe, expect, it } from "vitest";
import { folderRecord, noteRecord } from "../../store/test-support";
import { contentHash } from "../../store/records/content-hash";
import { DETAILS_CONFLICT, TITLE_CONFLICT, TRANSACTION_CONFLICT } from "./transactions";
import { addTransaction, bases, details, detailsText, moneyKit, propertyIds, T0 } from "./test-support";

const create = (fields: Record<string, unknown> = {}) => ({
  id: "note:t1",
  title: "Weekly shop",
  body: "paid in cash",
  details: details(),
  ...fields,
});

describe("product.record.create", () => {
  it("creates the note in the inbox with its memo and details as one undo step, without a toast", async () => {
    const kit = await moneyKit();
    const { tags: _tags, ...withoutTags } = details();
    const entry = await kit.run("product.record.create", create({ details: withoutTags }));
    const rec = kit.rec("note:t1")!;
    expect(rec).toMatchObject({
      type: "item",
      title: "Weekly shop",
      body: { folder: "folder:notes-inbox" },
      createdBy: "olin@mac",
      created: T0,
    });
    expect(kit.body("note:t1")).toBe("paid in cash");
    // Serialised from the validated object: usual key order, tags filled in.
    expect(detailsText(kit, "note:t1")).toBe(JSON.stringify(details()));
    expect(rec.body!.properties).toEqual([
      { id: "vanta-product-details", name: "Record details", type: "text", value: JSON.stringify(details()) },
    ]);
    expect(entry.toast).toBeUndefined();
    expect(entry.activity.map((a) => [a.verb, a.text])).toEqual([
      ["created", "Created Weekly shop"],
      ["updated", "Updated record details"],
    ]);
    expect(kit.undoList).toHaveLength(1);

    await kit.undo();
    expect(kit.rec("note:t1")).toBeUndefined();
    expect(kit.body("note:t1")).toBeUndefined();
  });

  it("creates into another notes folder", async () => {
    const kit = await moneyKit({ recs: [folderRecord("folder:bills", "Bills")] });
    await kit.run("product.record.create", create({ folder: "folder:bills" }));
    expect(kit.rec("note:t1")!.body!.folder).toBe("folder:bills");
  });

  const long = "x".repeat(400_001);
  it.each([
    [
      "bad details before everything else",
      create({ details: details({ category: " " }), body: long, folder: "folder:none", title: "" }),
      "invalid",
      "Add a date and category",
    ],
    [
      "a memo that is too long before the folder",
      create({ body: long, folder: "folder:none", title: "" }),
      "invalid",
      "Text must be at most 400,000 characters",
    ],
    [
      "a memo that is not text",
      create({ body: undefined }),
      "invalid",
      "Text must be at most 400,000 characters",
    ],
    [
      "a missing folder before the title",
      create({ folder: "folder:none", title: "" }),
      "not-found",
      "Record not found",
    ],
    [
      "a folder of the wiki tree",
      create({ folder: "folder:wiki-topics" }),
      "invalid",
      "Choose a valid folder",
    ],
    ["a record that is not a folder", create({ folder: "person:me" }), "invalid", "Choose a valid folder"],
    [
      "a title of 201 characters",
      create({ title: "a".repeat(201) }),
      "invalid",
      "Add a title of up to 200 characters",
    ],
    ["a blank title", create({ title: "   " }), "invalid", "Add a title of up to 200 characters"],
    ["an id in use", create({ id: "note:old" }), "invalid", "note:old already exists"],
  ])("refuses %s, changing nothing", async (_label, args, code, message) => {
    const kit = await moneyKit({ recs: [noteRecord("note:old", "Old")] });
    const before = kit.state();
    const error = await kit.fail("product.record.create", args);
    expect([error.code, error.message]).toEqual([code, message]);
    expect(kit.state()).toBe(before);
  });

  it("accepts a title of 200 characters with spaces around it", async () => {
    const kit = await moneyKit();
    await kit.run("product.record.create", create({ title: `  ${"a".repeat(200)}  ` }));
    expect(kit.rec("note:t1")!.title).toBe("a".repeat(200));
  });
});

describe("product.record.details", () => {
  it("replaces the details property, which goes last, and compares the raw text", async () => {
    const other = { id: "colour", name: "Colour", type: "text" as const, value: "red" };
    const old = {
      id: "vanta-product-details",
      name: "Record details",
      type: "text" as const,
      value: JSON.stringify(details()),
    };
    const kit = await moneyKit({
      recs: [
        noteRecord("note:a", "Shop", { body: { folder: "folder:notes-inbox", properties: [old, other] } }),
      ],
    });
    const next = details({ amount: "20.00" });
    const entry = await kit.run("product.record.details", { id: "note:a", base: old.value, details: next });
    expect(propertyIds(kit, "note:a")).toEqual(["colour", "vanta-product-details"]);
    expect(detailsText(kit, "note:a")).toBe(JSON.stringify(next));
    expect(entry.activity.map((a) => a.text)).toEqual(["Updated record details"]);

    const stale = await kit.fail("product.record.details", {
      id: "note:a",
      base: old.value,
      details: details(),
    });
    expect([stale.code, stale.message]).toEqual(["conflict", DETAILS_CONFLICT]);
  });

  it("takes a null base for a note without details, and refuses a record without the body facet", async () => {
    const kit = await moneyKit({ recs: [noteRecord("note:plain", "Plain")] });
    await kit.run("product.record.details", { id: "note:plain", base: null, details: details() });
    expect(detailsText(kit, "note:plain")).toBe(JSON.stringify(details()));
    for (const id of ["note:none", "folder:notes-inbox"]) {
      const error = await kit.fail("product.record.details", { id, base: null, details: details() });
      expect([error.code, error.message]).toEqual(["not-found", "Record not found"]);
    }
  });

  it("validates after the base check", async () => {
    const kit = await moneyKit();
    await addTransaction(kit, "note:a");
    const error = await kit.fail("product.record.details", {
      id: "note:a",
      base: detailsText(kit, "note:a"),
      details: details({ entryType: "expense" as never }),
    });
    expect(error.message).toBe("Choose a valid entry type");
  });
});

describe("product.record.title", () => {
  it("renames after checking the title it started from", async () => {
    const kit = await moneyKit();
    await addTransaction(kit, "note:a", {}, { title: "Shop" });
    expect(
      (await kit.fail("product.record.title", { id: "note:a", base: "Shop ", title: "Market" })).message,
    ).toBe(TITLE_CONFLICT);
    expect((await kit.fail("product.record.title", { id: "note:a", base: "Shop", title: " " })).message).toBe(
      "Add a title of up to 200 characters",
    );
    const entry = await kit.run("product.record.title", { id: "note:a", base: "Shop", title: "Market" });
    expect(kit.rec("note:a")!.title).toBe("Market");
    expect(entry.activity.map((a) => a.text)).toEqual(["Renamed Shop to Market"]);
  });
});

describe("title bases", () => {
  it("compare the note's own title for a rename and the record's title for a transaction save", async () => {
    const rec = noteRecord("note:a", "Stored", { body: { folder: "folder:notes-inbox", title: "Shown" } });
    const kit = await moneyKit({ recs: [rec], bodies: [["note:a", "memo"]] });
    expect(
      (await kit.fail("product.record.title", { id: "note:a", base: "Stored", title: "Renamed" })).message,
    ).toBe(TITLE_CONFLICT);
    const save = {
      id: "note:a",
      baseDetails: null,
      baseBody: contentHash("memo"),
      details: details(),
      title: "Stored",
      body: "memo",
    };
    expect((await kit.fail("money.transaction.update", { ...save, baseTitle: "Shown" })).message).toBe(
      TRANSACTION_CONFLICT,
    );
    await kit.run("money.transaction.update", { ...save, baseTitle: "Stored" });
    await kit.run("product.record.title", { id: "note:a", base: "Shown", title: "Renamed" });
    expect(kit.rec("note:a")!.title).toBe("Renamed");
  });
});

describe("money.transaction.update", () => {
  it("saves details, description and memo as one undo step", async () => {
    const kit = await moneyKit();
    await addTransaction(kit, "note:a", {}, { title: "Shop", body: "first" });
    const before = kit.rec("note:a")!;
    const next = details({ amount: "99.00", category: "Home" });
    const entry = await kit.run("money.transaction.update", {
      id: "note:a",
      ...bases(kit, "note:a"),
      details: next,
      title: "Hardware",
      body: "second",
    });
    expect(entry.toast).toBeUndefined();
    expect(entry.activity.map((a) => a.verb)).toEqual(["updated", "renamed", "edited"]);
    expect([detailsText(kit, "note:a"), kit.rec("note:a")!.title, kit.body("note:a")]).toEqual([
      JSON.stringify(next),
      "Hardware",
      "second",
    ]);

    await kit.undo();
    expect(kit.rec("note:a")!.body).toEqual(before.body);
    expect([kit.rec("note:a")!.title, kit.body("note:a")]).toEqual(["Shop", "first"]);
  });

  it("changes nothing and adds no undo step when nothing differs", async () => {
    const kit = await moneyKit();
    await addTransaction(kit, "note:a", {}, { title: "Shop", body: "memo" });
    const entry = await kit.run("money.transaction.update", {
      id: "note:a",
      ...bases(kit, "note:a"),
      details: details(),
      title: "Shop",
      body: "memo",
    });
    expect(entry.undoable).toBe(false);
  });

  it.each([
    [
      "the details",
      {
        op: "product.record.details",
        args: (base: string | null) => ({ id: "note:a", base, details: details({ amount: "1.00" }) }),
      },
    ],
    ["the description", { op: "item.rename", args: () => ({ id: "note:a", title: "Renamed" }) }],
    ["only the memo", { op: "body.set", args: () => ({ id: "note:a", body: "edited elsewhere" }) }],
  ])("refuses the second window's save after another window changed %s", async (_label, other) => {
    const kit = await moneyKit();
    await addTransaction(kit, "note:a", {}, { title: "Shop", body: "memo" });
    const seen = bases(kit, "note:a");
    await kit.run(other.op, other.args(seen.baseDetails));
    const after = kit.state();
    const error = await kit.fail("money.transaction.update", {
      id: "note:a",
      ...seen,
      details: details({ amount: "5.00" }),
      title: "Mine",
      body: "mine",
    });
    expect([error.code, error.message]).toEqual(["conflict", TRANSACTION_CONFLICT]);
    expect(kit.state()).toBe(after);
  });

  it.each([
    ["a missing transaction", { id: "note:none" }, "Transaction not found"],
    ["a stale base before a bad title", { baseBody: contentHash("old"), title: "" }, TRANSACTION_CONFLICT],
    [
      "a description of 201 characters before a long memo",
      { title: "a".repeat(201), body: "x".repeat(400_001) },
      "Add a description of up to 200 characters",
    ],
    [
      "a memo of 400,001 characters before bad details",
      { body: "x".repeat(400_001), details: {} },
      "Memo must be at most 400,000 characters",
    ],
    [
      "bad details",
      { details: details({ amount: "1.234" }) },
      "Enter a positive amount with up to two decimal places",
    ],
  ])("refuses %s", async (_label, fields, message) => {
    const kit = await moneyKit();
    await addTransaction(kit, "note:a", {}, { title: "Shop", body: "memo" });
    const args = {
      id: "note:a",
      ...bases(kit, "note:a"),
      details: details(),
      title: "Shop",
      body: "memo",
      ...fields,
    };
    expect((await kit.fail("money.transaction.update", args)).message).toBe(message);
  });
});
