import { describe, expect, it } from "vitest";
import { contentHash } from "../../store/records/content-hash";
import { transactionRows } from "../transactions";
import { DEVICE_DAY_MESSAGE, INVALID_SCHEDULE, OFF_PATTERN, occurrenceId, type Schedule } from "../schedules";
import { TRANSACTION_CONFLICT } from "./transactions";
import { SCHEDULE_ACTION_CONFLICT, SCHEDULE_EDIT_CONFLICT } from "./schedules";
import { bases, details, detailsText, moneyKit, propertyIds, scheduleText, type Kit } from "./test-support";

const schedule = (fields: Partial<Schedule> = {}): Schedule => ({
  version: 1,
  frequency: "Monthly",
  anchor: "2026-03-01",
  next: "2026-03-01",
  paused: false,
  ...fields,
});

const createArgs = (fields: Record<string, unknown> = {}) => ({
  id: "note:rent",
  title: "Rent",
  body: "flat 4",
  details: details({ date: "2026-03-01", amount: "800.00", category: "Home", payee: "Landlord" }),
  folder: "folder:notes-inbox",
  schedule: schedule(),
  ...fields,
});

async function withSchedule(fields: Record<string, unknown> = {}): Promise<Kit> {
  const kit = await moneyKit();
  await kit.run("money.schedule.create", createArgs(fields));
  return kit;
}

/** The bases the recurring screen sends with an action or an edit. */
const seen = (kit: Kit, id = "note:rent") => ({ id, base: scheduleText(kit, id), ...bases(kit, id) });

describe("money.schedule.create", () => {
  it("creates a template note with its schedule, kept out of the transactions, as one undo step", async () => {
    const kit = await moneyKit();
    const entry = await kit.run("money.schedule.create", createArgs());
    expect(entry.toast).toBeUndefined();
    expect(propertyIds(kit, "note:rent")).toEqual(["vanta-product-details", "vanta-money-schedule"]);
    expect(kit.rec("note:rent")!.body!.properties![1]).toEqual({
      id: "vanta-money-schedule",
      name: "Recurring schedule",
      type: "text",
      value: '{"version":1,"frequency":"Monthly","anchor":"2026-03-01","next":"2026-03-01","paused":false}',
    });
    expect(transactionRows(kit.state())).toEqual([]);
    expect(kit.undoList).toHaveLength(1);
    await kit.undo();
    expect(kit.rec("note:rent")).toBeUndefined();
  });

  it.each([
    [
      "an invalid schedule before the template",
      { schedule: { ...schedule(), extra: 1 }, details: details({ entryType: "Budget" }) },
      INVALID_SCHEDULE,
    ],
    ["a next day off the pattern", { schedule: schedule({ next: "2026-03-02" }) }, OFF_PATTERN],
    [
      "a budget template",
      { details: details({ entryType: "Budget", date: "2026-03-01" }) },
      "Choose an income or expense with its first scheduled date",
    ],
    [
      "a template dated elsewhere",
      { details: details({ date: "2026-03-02" }) },
      "Choose an income or expense with its first scheduled date",
    ],
    [
      "an invalid template",
      { details: details({ date: "2026-03-01", amount: "-1" }) },
      "Enter a positive amount with up to two decimal places",
    ],
    ["a blank title", { title: "" }, "Add a title of up to 200 characters"],
  ])("refuses %s", async (_label, fields, message) => {
    const kit = await moneyKit();
    expect((await kit.fail("money.schedule.create", createArgs(fields))).message).toBe(message);
    expect(kit.rec("note:rent")).toBeUndefined();
  });

  it("starts the pattern on the template's date, whatever anchor is sent", async () => {
    const kit = await withSchedule({
      details: details({ date: "2026-03-31", amount: "800.00", category: "Home", payee: "Landlord" }),
      schedule: schedule({ anchor: "2026-01-31", next: "2026-03-31" }),
    });
    expect(JSON.parse(scheduleText(kit, "note:rent")!)).toMatchObject({
      anchor: "2026-03-31",
      next: "2026-03-31",
    });
  });
});

describe("money.schedule.update", () => {
  const edit = (kit: Kit, fields: Record<string, unknown> = {}) => ({
    ...seen(kit),
    title: "Flat rent",
    body: "flat 5",
    details: details({ date: "2026-03-01", amount: "850.00", category: "Home", payee: "Landlord" }),
    schedule: schedule(),
    ...fields,
  });

  it("replaces title, memo, details and schedule together, and one undo restores them", async () => {
    const kit = await withSchedule();
    const before = kit.rec("note:rent")!;
    await kit.run(
      "money.schedule.update",
      edit(kit, { schedule: schedule({ frequency: "Weekly", anchor: "2026-03-01" }) }),
    );
    expect(kit.rec("note:rent")!.title).toBe("Flat rent");
    expect(kit.body("note:rent")).toBe("flat 5");
    expect(JSON.parse(detailsText(kit, "note:rent")!).amount).toBe("850.00");
    expect(JSON.parse(scheduleText(kit, "note:rent")!).frequency).toBe("Weekly");
    await kit.undo();
    expect(kit.rec("note:rent")!.body).toEqual(before.body);
    expect([kit.rec("note:rent")!.title, kit.body("note:rent")]).toEqual(["Rent", "flat 4"]);
  });

  it("refuses a stale schedule, an archived entry and a template off the next day", async () => {
    const kit = await withSchedule();
    const stale = edit(kit);
    await kit.run("money.schedule.action", { ...seen(kit), action: "pause" });
    expect(await kit.fail("money.schedule.update", stale)).toMatchObject({
      code: "conflict",
      message: SCHEDULE_EDIT_CONFLICT,
    });
    // A stale memo is caught by the nested transaction save.
    const memoStale = edit(kit);
    await kit.run("body.set", { id: "note:rent", body: "other window" });
    expect((await kit.fail("money.schedule.update", memoStale)).message).toBe(TRANSACTION_CONFLICT);
    expect(
      (await kit.fail("money.schedule.update", edit(kit, { details: details({ date: "2026-03-08" }) })))
        .message,
    ).toBe("Invalid schedule details");
    expect(
      (await kit.fail("money.schedule.update", edit(kit, { schedule: { ...schedule(), version: 2 } })))
        .message,
    ).toBe(INVALID_SCHEDULE);
    await kit.run("page.archive", { id: "note:rent" });
    expect((await kit.fail("money.schedule.update", edit(kit))).message).toBe(SCHEDULE_EDIT_CONFLICT);
  });
});

describe("money.schedule.action", () => {
  it("records the due occurrence and advances the template; one undo reverses both", async () => {
    const kit = await withSchedule();
    const template = kit.rec("note:rent")!;
    const entry = await kit.run("money.schedule.action", {
      ...seen(kit),
      action: "record",
      localDay: "2026-03-01",
    });
    expect(entry.toast).toBeUndefined();
    const occurrence = occurrenceId("note:rent", "2026-03-01");
    expect(occurrence).toMatch(/^note:recurring-[0-9a-f]{40}$/);
    expect(kit.rec(occurrence)).toMatchObject({ title: "Rent", body: { folder: "folder:notes-inbox" } });
    expect(kit.body(occurrence)).toBe("flat 4");
    expect(JSON.parse(detailsText(kit, occurrence)!)).toEqual(
      details({ date: "2026-03-01", amount: "800.00", category: "Home", payee: "Landlord" }),
    );
    expect(JSON.parse(scheduleText(kit, "note:rent")!)).toMatchObject({
      anchor: "2026-03-01",
      next: "2026-04-01",
    });
    expect(JSON.parse(detailsText(kit, "note:rent")!).date).toBe("2026-04-01");
    expect(transactionRows(kit.state()).map((r) => r.record.id)).toEqual([occurrence]);

    await kit.undo();
    expect(kit.rec(occurrence)).toBeUndefined();
    expect(kit.rec("note:rent")!.body).toEqual(template.body);
  });

  it("records an occurrence only once, even after the occurrence was archived", async () => {
    const kit = await withSchedule();
    await kit.run("money.schedule.action", { ...seen(kit), action: "record" });
    await kit.run("page.archive", { id: occurrenceId("note:rent", "2026-03-01") });
    await kit.run("money.schedule.update", {
      ...seen(kit),
      title: "Rent",
      body: "flat 4",
      details: details({ date: "2026-03-01", amount: "800.00", category: "Home", payee: "Landlord" }),
      schedule: schedule(),
    });
    expect((await kit.fail("money.schedule.action", { ...seen(kit), action: "record" })).message).toBe(
      "This occurrence has already been recorded",
    );
  });

  it("skips without creating anything, also before the due day", async () => {
    const kit = await withSchedule({
      details: details({ date: "2026-03-02" }),
      schedule: schedule({ anchor: "2026-03-02", next: "2026-03-02" }),
    });
    expect((await kit.fail("money.schedule.action", { ...seen(kit), action: "record" })).message).toBe(
      "This entry is not due yet",
    );
    const entry = await kit.run("money.schedule.action", { ...seen(kit), action: "skip" });
    expect(entry.changes.map((c) => c.id)).toEqual(["note:rent"]);
    expect(JSON.parse(scheduleText(kit, "note:rent")!).next).toBe("2026-04-02");
    expect(JSON.parse(detailsText(kit, "note:rent")!).date).toBe("2026-04-02");
  });

  it("takes the device's day within one day of the clock", async () => {
    const kit = await withSchedule({
      details: details({ date: "2026-03-02" }),
      schedule: schedule({ anchor: "2026-03-02", next: "2026-03-02" }),
    });
    expect(
      (await kit.fail("money.schedule.action", { ...seen(kit), action: "record", localDay: "2026-03-04" }))
        .message,
    ).toBe(DEVICE_DAY_MESSAGE);
    expect(
      (await kit.fail("money.schedule.action", { ...seen(kit), action: "record", localDay: "2026-02-26" }))
        .message,
    ).toBe(DEVICE_DAY_MESSAGE);
    await kit.run("money.schedule.action", { ...seen(kit), action: "record", localDay: "2026-03-02" });
    expect(kit.rec(occurrenceId("note:rent", "2026-03-02"))).toBeDefined();
  });

  it("pauses and resumes without moving the next day; a paused entry is neither recorded nor skipped", async () => {
    const kit = await withSchedule();
    await kit.run("money.schedule.action", { ...seen(kit), action: "pause" });
    expect(JSON.parse(scheduleText(kit, "note:rent")!)).toEqual(schedule({ paused: true }));
    for (const action of ["record", "skip"]) {
      expect((await kit.fail("money.schedule.action", { ...seen(kit), action })).message).toBe(
        "Resume this schedule first",
      );
    }
    expect((await kit.fail("money.schedule.action", { ...seen(kit), action: "delete" })).message).toBe(
      "Invalid recurring action",
    );
    await kit.run("money.schedule.action", { ...seen(kit), action: "resume" });
    expect(JSON.parse(scheduleText(kit, "note:rent")!)).toEqual(schedule());
  });

  it.each([
    ["schedule", { base: '{"version":1}' }],
    ["details", { baseDetails: "{}" }],
    ["title", { baseTitle: "Old rent" }],
    ["memo", { baseBody: "0".repeat(40) }],
  ])("refuses a stale %s base", async (_label, stale) => {
    const kit = await withSchedule();
    const error = await kit.fail("money.schedule.action", { ...seen(kit), ...stale, action: "pause" });
    expect([error.code, error.message]).toEqual(["conflict", SCHEDULE_ACTION_CONFLICT]);
  });

  it("refuses an archived entry, a missing one and a note without a schedule", async () => {
    const kit = await withSchedule();
    await kit.run("product.record.create", { id: "note:t", title: "Shop", body: "", details: details() });
    expect(
      (await kit.fail("money.schedule.action", { ...seen(kit, "note:t"), action: "skip" })).message,
    ).toBe("Schedule not found");
    expect(
      (await kit.fail("money.schedule.action", { ...seen(kit, "note:t"), id: "note:none", action: "skip" }))
        .message,
    ).toBe("Record not found");
    const before = seen(kit);
    await kit.run("page.archive", { id: "note:rent" });
    expect((await kit.fail("money.schedule.action", { ...before, action: "skip" })).message).toBe(
      SCHEDULE_ACTION_CONFLICT,
    );
  });

  it("redoes a recording as it was undone: one occurrence, the advanced schedule", async () => {
    const kit = await moneyKit();
    const template = details({ date: "2026-03-01" });
    await kit.run("money.schedule.create", {
      id: "note:s",
      title: "Gym",
      body: "",
      details: template,
      folder: "folder:notes-inbox",
      schedule: { version: 1, frequency: "Weekly", anchor: "2026-03-01", next: "2026-03-01", paused: false },
    });
    const rec = kit.rec("note:s")!;
    const props = rec.body!.properties!;
    await kit.run("money.schedule.action", {
      id: "note:s",
      base: props[1]!.value,
      baseDetails: props[0]!.value,
      baseTitle: "Gym",
      baseBody: contentHash(""),
      action: "record",
    });
    await kit.undo();
    await kit.redo();
    expect(JSON.parse(String(kit.rec("note:s")!.body!.properties!.at(-1)!.value)).next).toBe("2026-03-08");
    expect(kit.content().recs.filter((r) => r.id.startsWith("note:recurring-"))).toHaveLength(1);
  });
});
