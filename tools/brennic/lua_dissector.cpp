/*
 * Builds the Lua source of a Wireshark dissector as one string: fixed field and expert
 * definitions, tables of each profile's messages and fields generated from the catalog, and a
 * fixed body that parses each captured packet. The C++ only writes text. The generated Lua ties
 * the pieces together through shared local names (proto, fields, experts, profiles,
 * profile_of_node_type, profile_fields), so each must be written before the body that reads it.
 * Every ProtoField the profile tables create passes through pf, so the body can register it in
 * proto.fields.
 */
#include "lua_dissector.h"

#include <cstdio>

#include "generated_text.h"

namespace brennic::cli {
namespace {

// The part that does not depend on the profiles: how a frame is laid out,
// how the decoder picks a definition and walks the parameter area, and
// what the monitor's one-line summary says. It must stay in step with
// brennic decode and brennic monitor; the tests compare them on the same
// frames.
const char kDissectorBody[] = R"LUA(
local function hex(value, digits)
  return string.format("%0" .. digits .. "X", value)
end

-- A byte as the decoder shows it in a char or string value: nothing for 0,
-- '?' for a control character that XML cannot carry, Latin-1 otherwise.
local function decoded_char(b)
  if b == 0 then return "" end
  if b < 0x20 and b ~= 9 and b ~= 10 and b ~= 13 then return "?" end
  if b < 0x80 then return string.char(b) end
  return string.char(0xC0 + math.floor(b / 64), 0x80 + b % 64)
end

-- The monitor keeps its summary on one line: control characters (C0, DEL,
-- and C1 as UTF-8 carries them) as \xHH.
local function escaped(c) return string.format("\\x%02X", c:byte()) end
local function one_line(text)
  return (text:gsub("[%z\1-\31\127]", escaped):gsub("\194([\128-\159])", escaped))
end

-- The profile that reads an application message: the sender's node type,
-- or for a request from the host (node type 0) the receiver's, as
-- `brennic decode` and the monitor choose; the second result says so.
local function definition_of(id, source_type, destination_type)
  if id >= 0x40 and id <= 0x7F then return profiles[1].messages[id], false end
  if source_type == 0 and destination_type ~= 0 then
    return profiles[profile_of_node_type[destination_type]].messages[id], true
  end
  return profiles[profile_of_node_type[source_type]].messages[id], false
end

-- Adds the fields of the definition; returns the summary text of them.
-- A field never reads beyond the parameter area: past its end a number or
-- char has no value, a string takes what is left.
local function add_fields(tree, logical, length, definition)
  local area = length - 11
  local offset = 0
  local summary = ""
  for _, f in ipairs(definition.fields) do
    local fits = offset <= area and area - offset >= f.width
    local value, summary_value
    if f.kind == "number" or f.kind == "choice" or f.kind == "bits" then
      if fits then
        local range = logical(9 + offset, f.width)
        value = hex(range:le_uint(), f.width * 2)
        if f.decimal then summary_value = tostring(range:le_uint()) end
        local item = tree:add_le(f.field, range)
        for _, bit in ipairs(f.bits or {}) do item:add_le(bit, range) end
      end
    elseif f.kind == "char" then
      if fits then
        local range = logical(9 + offset, 1)
        value = decoded_char(range:uint())
        tree:add(f.field, range, value)
      end
    elseif f.kind == "string" then
      value = ""
      local count = 0
      if offset < area then count = math.min(f.width, area - offset) end
      for i = 0, count - 1 do value = value .. decoded_char(logical(9 + offset + i, 1):uint()) end
      if count > 0 then tree:add(f.field, logical(9 + offset, count), value) else tree:add(f.field, value) end
    else
      tree:add(fields.novalue, f.name):set_text(f.name .. ": (type " .. f.type .. " has no value)")
    end
    if value == nil and f.kind ~= "none" then
      tree:add(fields.missing, f.name):set_text(f.name .. ": (the frame ends before this field)")
    end
    summary = summary .. "  " .. one_line(f.name .. "=" .. (summary_value or value or "?"))
    if offset > area or f.width > area - offset then offset = area + 1 else offset = offset + f.width end
  end
  return summary
end

-- A line error or a break as the monitor captures them: FF 00 "LINE", a
-- kind byte ('E' a line error, 'B' a break), then the bytes that came with
-- a parity or framing error, or a 00 for each break. Returns the kind.
local line_event_tag = { 0xFF, 0x00, 0x4C, 0x49, 0x4E, 0x45 }
local function line_event_kind(tvb)
  if tvb:len() <= #line_event_tag + 1 then return nil end
  for i, b in ipairs(line_event_tag) do
    if tvb(i - 1, 1):uint() ~= b then return nil end
  end
  local kind = tvb(#line_event_tag, 1):uint()
  if kind == 0x45 then return "error" end
  if kind == 0x42 then return "break" end
  return nil
end

-- The Info column says what the monitor's line says.
local function dissect_line_event(kind, tvb, pinfo, root)
  local data = tvb(#line_event_tag + 1)
  local count = data:len()
  if kind == "break" then
    root:append_text(", break")
    root:add(fields.line_break, data, count):add_proto_expert_info(experts.line_break)
    pinfo.cols.info = "break, the line held low (" .. (count == 1 and "once" or count .. " times") .. ")"
    return
  end
  root:append_text(", line error")
  root:add(fields.line_error, data):add_proto_expert_info(experts.line_error)
  local shown = {}
  for i = 0, count - 1 do shown[#shown + 1] = hex(data(i, 1):uint(), 2) end
  pinfo.cols.info = "line error, " .. count .. " byte(s) with a parity or framing error: " .. table.concat(shown, " ")
end

function proto.dissector(tvb, pinfo, tree)
  pinfo.cols.protocol = "BRENNIC"
  local size = tvb:len()
  local root = tree:add(proto, tvb())
  local event = line_event_kind(tvb)
  if event then
    dissect_line_event(event, tvb, pinfo, root)
    return size
  end
  local length = 0
  if size >= 2 then length = (255 - tvb(1, 1):uint()) % 32 end
  if size == 1 and tvb(0, 1):uint() == 0x41 then
    root:append_text(", adapter probe")
    root:add(fields.probe, tvb())
    pinfo.cols.info = "probe: 41 (a sender checking that the adapter echoes)"
    return size
  end
  if length < 11 or size < length then
    root:append_text(", not a frame")
    root:add(fields.raw, tvb()):add_proto_expert_info(experts.not_frame)
    pinfo.cols.info = "not a frame: " .. size .. " byte(s)"
    return size
  end

  local wire = tvb:bytes()
  local bytes = ByteArray.new()
  bytes:set_size(length)
  local sum = 0
  for i = 0, length - 1 do
    local b = wire:get_index(i)
    if i < length - 2 then
      sum = (sum + b) % 65536
      b = 255 - b
    end
    bytes:set_index(i, b)
  end
  local logical = bytes:tvb("Logical frame")

  local id = logical(0, 1):uint()
  local source_type = math.floor(logical(2, 1):uint() / 16)
  local destination_type = logical(2, 1):uint() % 16
  local definition, receivers = definition_of(id, source_type, destination_type)
  local name = definition and definition.name or ""
  local source = hex(logical(3, 3):le_uint(), 6)
  local destination = hex(logical(6, 3):le_uint(), 6)

  root:add(fields.msg, logical(0, 1))
  if name ~= "" then root:add(fields.name, logical(0, 1), name) end
  root:add(fields.ack, logical(1, 1))
  root:add(fields.ext, logical(1, 1))
  root:add(fields.len, logical(1, 1))
  root:add(fields.srctype, logical(2, 1))
  root:add(fields.dsttype, logical(2, 1))
  root:add_le(fields.src, logical(3, 3))
  root:add_le(fields.dst, logical(6, 3))

  local summary = (name ~= "" and one_line(name) or "msg " .. hex(id, 2)) .. "  " .. source .. " -> " .. destination
  if logical(1, 1):uint() >= 0x80 then summary = summary .. "  ack" end
  if receivers then
    summary = summary .. "  (profile of the receiver, node type " .. destination_type .. ")"
    root:add(fields.profile, logical(2, 1), profiles[profile_of_node_type[destination_type]].file)
  end
  local params
  if length > 11 then params = root:add(fields.params, logical(9, length - 11)) else params = root end
  if definition then summary = summary .. add_fields(params, logical, length, definition) end

  local carried = tvb(length - 2, 2):uint()
  local checksum = root:add(fields.checksum, tvb(length - 2, 2))
  checksum:add(fields.checksum_computed, tvb(length - 2, 2), sum)
  if carried == sum then
    checksum:add(fields.checksum_status, tvb(length - 2, 2), 1)
  else
    checksum:append_text(" [bad: the bytes sum to 0x" .. hex(sum, 4) .. "]")
    checksum:add(fields.checksum_status, tvb(length - 2, 2), 0)
    checksum:add(fields.checksum_bad, tvb(length - 2, 2), true)
    checksum:add_proto_expert_info(experts.bad_checksum,
      "Bad checksum: the frame carries 0x" .. hex(carried, 4) .. ", its bytes sum to 0x" .. hex(sum, 4))
    summary = summary .. "  [bad checksum]"
  end
  if size > length then
    root:add(fields.trailing, tvb(length, size - length)):add_proto_expert_info(experts.trailing)
  end

  -- Wireshark's address columns: the bus address and the node type.
  pinfo.cols.src = source .. " (type " .. source_type .. ")"
  pinfo.cols.dst = destination .. " (type " .. destination_type .. ")"
  root:append_text(", " .. (name ~= "" and name or "msg " .. hex(id, 2)) .. ", " .. source .. " -> " .. destination)
  pinfo.cols.info = summary
  return size
end

local all_fields = {}
for _, f in pairs(fields) do all_fields[#all_fields + 1] = f end
for _, f in ipairs(profile_fields) do all_fields[#all_fields + 1] = f end
proto.fields = all_fields
proto.experts = { experts.bad_checksum, experts.not_frame, experts.trailing, experts.line_error, experts.line_break }

DissectorTable.get("wtap_encap"):add(wtap_encaps.USER0, proto)
)LUA";

// Declares proto, fields and experts as Lua locals; the body refers to them by name, so this text
// must precede it, and every entry of fields is gathered into proto.fields by the body's closing
// lines.
const char kFixedFields[] = R"LUA(
local proto = Proto("brennic", "Brennic window-covering RS485 bus")

-- Wireshark's numbering of a checksum's status (proto_checksum).
local states = { [0] = "Bad", [1] = "Good", [2] = "Unverified", [3] = "Not present" }
local fields = {
  msg = ProtoField.uint8("brennic.msg", "Message identifier", base.HEX),
  name = ProtoField.string("brennic.name", "Message name"),
  ack = ProtoField.uint8("brennic.ack", "Acknowledgement requested", base.DEC, nil, 0x80),
  ext = ProtoField.uint8("brennic.ext", "Extension", base.DEC, nil, 0x60),
  len = ProtoField.uint8("brennic.len", "Frame length", base.DEC, nil, 0x1F),
  srctype = ProtoField.uint8("brennic.srctype", "Source node type", base.DEC, nil, 0xF0),
  dsttype = ProtoField.uint8("brennic.dsttype", "Destination node type", base.DEC, nil, 0x0F),
  src = ProtoField.uint24("brennic.src", "Source address", base.HEX),
  dst = ProtoField.uint24("brennic.dst", "Destination address", base.HEX),
  params = ProtoField.bytes("brennic.params", "Parameters"),
  checksum = ProtoField.uint16("brennic.checksum", "Checksum", base.HEX),
  checksum_computed = ProtoField.uint16("brennic.checksum.computed", "Computed checksum", base.HEX),
  checksum_status = ProtoField.uint8("brennic.checksum.status", "Checksum status", base.DEC, states),
  checksum_bad = ProtoField.bool("brennic.checksum.bad", "Bad checksum"),
  trailing = ProtoField.bytes("brennic.trailing", "Bytes after the frame"),
  raw = ProtoField.bytes("brennic.raw", "Bytes that do not form a frame"),
  probe = ProtoField.bytes("brennic.probe", "Adapter probe (a sender checking that the adapter echoes)"),
  missing = ProtoField.string("brennic.missing", "Field beyond the frame"),
  profile = ProtoField.string("brennic.profile", "Read with the receiver's profile (a request from the host)"),
  novalue = ProtoField.string("brennic.novalue", "Field without a value"),
  line_error = ProtoField.bytes("brennic.line_error", "Bytes received with a parity or framing error"),
  line_break = ProtoField.uint32("brennic.break", "Break: times the line was held low", base.DEC),
}
local experts = {
  bad_checksum = ProtoExpert.new("brennic.expert.bad_checksum", "Bad checksum",
    expert.group.CHECKSUM, expert.severity.ERROR),
  not_frame = ProtoExpert.new("brennic.expert.not_frame", "Not a frame: too short or a length outside 11 to 31",
    expert.group.MALFORMED, expert.severity.ERROR),
  trailing = ProtoExpert.new("brennic.expert.trailing", "Bytes after the frame's announced length",
    expert.group.MALFORMED, expert.severity.WARN),
  line_error = ProtoExpert.new("brennic.expert.line_error", "Line error: bytes received with a parity or framing error",
    expert.group.MALFORMED, expert.severity.ERROR),
  line_break = ProtoExpert.new("brennic.expert.break", "Break: the line held low (an unpowered or shorted bus)",
    expert.group.MALFORMED, expert.severity.ERROR),
}
)LUA";

// Maps a field's byte width to a ProtoField constructor: widths 1, 2 and 3 have their own types,
// and any other width, 0 or above 3 included, becomes uint32.
const char* ProtoFieldType(std::uint64_t width) {
    switch (width) {
    case 1: return "uint8";
    case 2: return "uint16";
    case 3: return "uint24";
    default: return "uint32";
    }
}

// These strings must be the ones add_fields tests: number, choice and bits are read as
// little-endian numbers, char as one byte, and string as up to width bytes.
const char* KindName(CatalogField::Kind kind) {
    switch (kind) {
    case CatalogField::kNumber: return "number";
    case CatalogField::kChar: return "char";
    case CatalogField::kString: return "string";
    case CatalogField::kChoice: return "choice";
    case CatalogField::kBits: return "bits";
    case CatalogField::kNoValue: break;
    }
    // kNoValue leaves the switch and gets none, which add_fields draws as a field without a value
    // and never reports as missing.
    return "none";
}

// Writes one Lua entry of a message's field list: the keys add_fields reads, the ProtoField for
// the value when the kind has one, and a bool ProtoField for each named bit.
std::string FieldEntry(const CatalogField& field, const std::string& prefix) {
    // The filter name is the message prefix plus the field's own name, as in
    // brennic.<profile>.<message>.<field>.
    const std::string abbr = LuaString(prefix + "." + field.filterName);
    const std::string label = LuaString(field.Label());
    std::string protoField;
    switch (field.kind) {
    case CatalogField::kNumber:
    case CatalogField::kChoice:
    case CatalogField::kBits: {
        std::string values = "nil";
        // Only a choice gets a value table, mapping each option's number to its text so Wireshark
        // shows the text beside the number; number and bits pass nil.
        if (field.kind == CatalogField::kChoice) {
            values = "{";
            for (const auto& option : field.options) {
                values += " [" + std::to_string(option.first) + "] = " + LuaString(option.second) + ",";
            }
            values += " }";
        }
        // The display base follows the hexadecimal flag and the constructor comes from
        // ProtoFieldType, so a 2-byte choice becomes ProtoField.uint16(abbr, label, base.HEX or
        // base.DEC, { ... }).
        protoField = std::string("ProtoField.") + ProtoFieldType(field.width) + "(" + abbr + ", " + label +
                     (field.hexadecimal ? ", base.HEX, " : ", base.DEC, ") + values + ")";
        break;
    }
    case CatalogField::kChar:
    case CatalogField::kString: protoField = "ProtoField.string(" + abbr + ", " + label + ")"; break;
    case CatalogField::kNoValue: break;
    }
    // decimal is written only when true, so in Lua it is otherwise nil and add_fields puts the
    // hexadecimal value into the summary.
    std::string entry = "      { name = " + LuaString(field.name) + ", type = " + LuaString(field.type) + ", kind = \"" +
                        KindName(field.kind) + "\", width = " + std::to_string(field.width) +
                        (field.decimalInSummary ? ", decimal = true" : "");
    // Each ProtoField is wrapped in pf, which appends it to profile_fields so the body can
    // register it; a kNoValue field has no field key at all.
    if (!protoField.empty()) entry += ",\n        field = pf(" + protoField + ")";
    if (!field.bits.empty()) {
        entry += ",\n        bits = {";
        for (std::size_t b = 0; b < field.bits.size(); ++b) {
            char mask[16];
            // Bit b gets the mask 1 << b, so bit 0 is 0x1 and bit 3 is 0x8; the bool's width is
            // the field's width in bits, 16 for a 2-byte field, and add_fields adds each bit under
            // the number's item.
            std::snprintf(mask, sizeof mask, "0x%X", 1u << b);
            entry += "\n          pf(ProtoField.bool(" + LuaString(prefix + "." + field.filterName + ".bit" + std::to_string(b)) +
                     ", " + LuaString(field.bits[b]) + ", " + std::to_string(field.width * 8) + ", nil, " + mask + ")),";
        }
        entry += " }";
    }
    return entry + " },\n";
}

// Writes one profile's Lua table: its file name and a messages table keyed by message identifier,
// each entry holding the name and the field list.
std::string ProfileTable(const CatalogProfile& profile, std::size_t index) {
    // Lua tables count from 1, so the profile at C++ index 0 becomes profiles[1]; the node-type
    // map adds the same 1.
    std::string out = "profiles[" + std::to_string(index + 1) + "] = { file = " + LuaString(profile.file) +
                      ", messages = {}}\n";
    for (const CatalogMessage& message : profile.messages) {
        const std::string prefix = "brennic." + profile.filterKey + "." + message.filterName;
        // Messages are keyed by numeric identifier, so two messages with the same identifier in
        // one profile leave only the later one in the table.
        out += "profiles[" + std::to_string(index + 1) + "].messages[" + std::to_string(message.id) +
               "] = { name = " + LuaString(message.name) + ", fields = {\n";
        for (const CatalogField& field : message.fields) out += FieldEntry(field, prefix);
        out += "}}\n";
    }
    return out;
}

}  // namespace

// Concatenates the pieces in the order the Lua needs: header comment, fixed fields, the pf helper,
// the profile tables, the node-type map, then the body.
std::string LuaDissector(const ProfileCatalog& catalog) {
    std::string out =
        "-- Wireshark dissector for the frames of the window-covering RS485 bus\n"
        "-- (pcap link type USER0, as `brennic monitor --pcap` writes them).\n"
        "-- Written by `brennic dissector` from the profiles in " + LuaString(catalog.folder) + ";\n"
        "-- write it again after the profiles change rather than editing it.\n"
        "-- Load it with `tshark -X lua_script:FILE` or put it in Wireshark's\n"
        "-- personal plugins folder (Help > About > Folders).\n";
    // kFixedFields begins with local proto, so it comes straight after the header and before
    // anything that names proto or fields.
    out += kFixedFields;
    // pf and profile_fields must exist before the profile tables call pf.
    out += "\nlocal profile_fields = {}\nlocal function pf(field) profile_fields[#profile_fields + 1] = field; return field end\n";
    out += "local profiles = {}\n";
    // Profiles are written in catalog order, which fixes their Lua indexes.
    for (std::size_t i = 0; i < catalog.profiles.size(); ++i) out += ProfileTable(catalog.profiles[i], i);
    // Keys are node types counted from 0 and values are 1-based profile indexes, so an entry of 2
    // at C++ index 5 becomes [5] = 3.
    out += "local profile_of_node_type = {";
    for (std::size_t type = 0; type < catalog.profileOfNodeType.size(); ++type) {
        out += " [" + std::to_string(type) + "] = " + std::to_string(catalog.profileOfNodeType[type] + 1) + ",";
    }
    out += " }\n";
    // The body comes last because it reads every name above as a local. For each packet it first
    // checks for a line event or the one-byte probe. It then takes the frame length from the
    // second byte as (255 - b) % 32 and rejects lengths under 11 or beyond the packet. It inverts
    // every byte but the last two into the logical frame while summing the wire bytes modulo
    // 65536, and compares that sum with the last two bytes. Finally it registers the dissector for
    // USER0.
    out += kDissectorBody;
    return out;
}

}  // namespace brennic::cli
