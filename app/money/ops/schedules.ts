// Recurring operations: creating and editing a recurring entry, and its actions
// (pause, resume, record an occurrence, skip one).
//
//   dispatch("money.schedule.action", { id, base, baseDetails, baseTitle, baseBody, localDay, action: "record" });
import {
  DETAILS_PROPERTY,
  SCHEDULE_PROPERTY,
  bodyFacet,
  notePropertyText,
  recordTitle,
} from "../../notes/note-properties";
import { contentHash } from "../../store/records/content-hash";
import { isPlainObject } from "../../store/records/plain-object";
import { OpError } from "../../store/engine/op-error";
import type { OpContext, OpDef } from "../../store/types";
import { readMoneyDetails } from "../money-details";
import {
  advanceSchedule,
  checkDeviceDay,
  occurrenceId,
  readSchedule,
  scheduleProperty,
  validateSchedule,
  type Schedule,
} from "../schedules";
import { idArg, moneyOp, nullableBase, runMoneySubOp, writeNoteProperty } from "./shared";

export const SCHEDULE_EDIT_CONFLICT = "This schedule changed. Your draft is still here.";
export const SCHEDULE_ACTION_CONFLICT = "This schedule changed. Review its latest date before trying again.";
export const SCHEDULE_NOT_FOUND = "Schedule not found";

function writeSchedule(ctx: OpContext, id: string, schedule: Schedule): void {
  writeNoteProperty(ctx, id, scheduleProperty(schedule), SCHEDULE_NOT_FOUND);
}

/** A template is an expense or income dated on the schedule's next day. */
function fitsSchedule(details: unknown, schedule: Schedule): boolean {
  return (
    isPlainObject(details) &&
    (details["entryType"] === "Expense" || details["entryType"] === "Income") &&
    details["date"] === schedule.next
  );
}

function scheduleCreate(ctx: OpContext, args: Record<string, unknown>): void {
  const schedule = validateSchedule(args["schedule"]);
  if (!fitsSchedule(args["details"], schedule)) {
    throw new OpError("invalid", "Choose an income or expense with its first scheduled date", {
      field: "details",
    });
  }
  const { schedule: _schedule, ...record } = args;
  runMoneySubOp(ctx, { op: "product.record.create", args: record });
  // A new plan's pattern starts on its first date, whatever anchor the caller sent.
  writeSchedule(ctx, idArg(args["id"]), { ...schedule, anchor: schedule.next });
}

function scheduleUpdate(ctx: OpContext, args: Record<string, unknown>): void {
  const rec = ctx.must(idArg(args["id"]));
  if (rec.archived || notePropertyText(rec, SCHEDULE_PROPERTY) !== nullableBase(args["base"])) {
    throw new OpError("conflict", SCHEDULE_EDIT_CONFLICT);
  }
  const schedule = validateSchedule(args["schedule"]);
  if (!fitsSchedule(args["details"], schedule))
    throw new OpError("invalid", "Invalid schedule details", { field: "details" });
  const { id, baseDetails, baseTitle, baseBody, details, title, body } = args;
  runMoneySubOp(ctx, {
    op: "money.transaction.update",
    args: { id, baseDetails, baseTitle, baseBody, details, title, body },
  });
  writeSchedule(ctx, rec.id, schedule);
}

function scheduleAction(ctx: OpContext, args: Record<string, unknown>): void {
  const rec = ctx.must(idArg(args["id"]));
  const memo = ctx.body(rec.id) ?? "";
  const detailsText = notePropertyText(rec, DETAILS_PROPERTY);
  if (
    rec.archived ||
    notePropertyText(rec, SCHEDULE_PROPERTY) !== nullableBase(args["base"]) ||
    detailsText !== nullableBase(args["baseDetails"]) ||
    (rec.title ?? "") !== args["baseTitle"] ||
    contentHash(memo) !== args["baseBody"]
  ) {
    throw new OpError("conflict", SCHEDULE_ACTION_CONFLICT);
  }
  const schedule = bodyFacet(rec) ? readSchedule(rec) : null;
  if (!schedule) throw new OpError("not-found", SCHEDULE_NOT_FOUND);

  const action = args["action"];
  if (action === "pause" || action === "resume") {
    writeSchedule(ctx, rec.id, { ...schedule, paused: action === "pause" });
    return;
  }
  if (action !== "record" && action !== "skip")
    throw new OpError("invalid", "Invalid recurring action", { field: "action" });
  if (schedule.paused) throw new OpError("invalid", "Resume this schedule first");

  const template = { ...readMoneyDetails(rec) };
  if (action === "record") {
    const today = checkDeviceDay(ctx.now, args["localDay"] as string | null | undefined);
    if (schedule.next > today) throw new OpError("invalid", "This entry is not due yet");
    const occurrence = occurrenceId(rec.id, schedule.next);
    if (ctx.get(occurrence)) throw new OpError("invalid", "This occurrence has already been recorded");
    runMoneySubOp(ctx, {
      op: "product.record.create",
      args: {
        id: occurrence,
        title: recordTitle(rec),
        body: memo,
        details: template,
        folder: rec.body!.folder,
      },
    });
  }
  const advanced = advanceSchedule(schedule);
  runMoneySubOp(ctx, {
    op: "product.record.details",
    args: { id: rec.id, base: detailsText, details: { ...template, date: advanced.next } },
  });
  writeSchedule(ctx, rec.id, advanced);
}

export const scheduleOps: OpDef[] = [
  moneyOp("money.schedule.create", "Create recurring entry", scheduleCreate),
  moneyOp("money.schedule.update", "Edit recurring entry", scheduleUpdate),
  moneyOp("money.schedule.action", "Update recurring entry", scheduleAction),
];
