-- Demo data for the local backend: two organisations, one account for each role and one that
-- plans and drives (its desktop opens the driver screen beside the planner's), a dozen
-- places with entry and exit pins around the port of Rotterdam (positions taken from public
-- maps), vehicles, a cargo card and a few planned stops. Applying it again adds nothing.
--
-- The accounts carry no credentials here: scripts/backend gives each one a random PIN when
-- it creates a data folder and writes them to a file of that folder. Never apply this file
-- to a hosted database.

INSERT INTO public.companies (company_id, legal_name, address, country, preferred_messenger,
                              report_delivery, updated_at)
VALUES ('brenmoor', 'Brenmoor Logistics B.V.', 'Waalhaven Zuidzijde 21, Rotterdam', 'NL',
        'whatsapp', 'internal', localtimestamp),
       ('velmar', 'Velmar Container Transport B.V.', 'Eemhavenweg 70, Rotterdam', 'NL',
        'whatsapp', 'internal', localtimestamp)
ON CONFLICT (company_id) DO NOTHING;

INSERT INTO public.users (phone, company_id, role, display_name, cargo_card_number, linked_groups)
VALUES ('31611100001', 'brenmoor', 'superadmin', 'Brenmoor Platform Admin', NULL, NULL),
       ('31611100002', 'brenmoor', 'group_admin', 'Brenmoor Office Admin', NULL, 'velmar'),
       ('31611100003', 'brenmoor', 'planner', 'Brenmoor Planner', NULL, NULL),
       ('31611100004', 'brenmoor', 'mechanic', 'Brenmoor Mechanic', NULL, NULL),
       ('31611100005', 'brenmoor', 'location_staff', 'Brenmoor Gate Staff', NULL, NULL),
       ('31611100006', 'brenmoor', 'driver', 'Brenmoor Driver One', 'CC31611100006', NULL),
       ('31611100007', 'brenmoor', 'driver', 'Brenmoor Driver Two', NULL, NULL),
       ('31611100008', 'brenmoor', 'planner,driver', 'Brenmoor Planner Driver', NULL, NULL),
       ('31622200001', 'velmar', 'group_admin', 'Velmar Office Admin', NULL, NULL),
       ('31622200002', 'velmar', 'driver', 'Velmar Driver', NULL, NULL)
ON CONFLICT (phone, company_id) DO NOTHING;

-- Brenmoor's office also works for Velmar: Brenmoor accounts whose linked groups name velmar
-- read and write Velmar's rows.
INSERT INTO public.company_links (company_id, linked_company_id)
VALUES ('brenmoor', 'velmar')
ON CONFLICT (company_id, linked_company_id) DO NOTHING;

INSERT INTO public.cargo_cards (card_number, driver_phone, driver_name, company_id, status)
VALUES ('CC31611100006', '31611100006', 'Brenmoor Driver One', 'brenmoor', 'active')
ON CONFLICT (company_id, card_number) DO NOTHING;

-- Places: profile, entry pin and exit pin. Gate ids follow the program's own form, the
-- location id, "_" and the role.
WITH place (location_id, display_name, location_type, entry_point, exit_point) AS (
    VALUES
    ('delta-terminal-maasvlakte', 'Delta Terminal Maasvlakte', 'terminal',
     '51.95630, 4.05930', '51.95510, 4.06200'),
    ('yangtzehaven-terminal', 'Yangtzehaven Terminal', 'terminal',
     '51.97830, 4.04010', '51.97700, 4.04320'),
    ('amaliahaven-terminal-west', 'Amaliahaven Terminal West', 'terminal',
     '51.96060, 3.99230', '51.95950, 3.99560'),
    ('amaliahaven-terminal-east', 'Amaliahaven Terminal East', 'terminal',
     '51.96800, 4.00510', '51.96680, 4.00830'),
    ('europahaven-terminal', 'Europahaven Terminal', 'terminal',
     '51.95080, 4.07080', '51.94970, 4.07350'),
    ('maasvlakte-empty-depot', 'Maasvlakte Empty Depot', 'warehouse',
     '51.94550, 4.08620', '51.94480, 4.08890'),
    ('maasvlakte-customs-scan', 'Maasvlakte Customs Scan', 'other:customs scan',
     '51.95700, 4.08730', '51.95630, 4.08950'),
    ('maasvlakte-truck-parking', 'Maasvlakte Truck Parking', 'parking',
     '51.95330, 4.10320', '51.95270, 4.10510'),
    ('botlek-tank-depot', 'Botlek Tank Container Depot', 'warehouse',
     '51.88360, 4.28510', '51.88290, 4.28760'),
    ('eemhaven-shortsea-terminal', 'Eemhaven Shortsea Terminal', 'terminal',
     '51.88260, 4.38120', '51.88170, 4.38380'),
    ('waalhaven-container-depot', 'Waalhaven Container Depot', 'warehouse',
     '51.88770, 4.41250', '51.88690, 4.41500'),
    ('pernis-truck-fuel', 'Pernis Truck Fuel', 'fuel',
     '51.88790, 4.39200', '51.88740, 4.39390')
), profiles AS (
    INSERT INTO public.location_profiles (location_id, display_name, location_type, updated_at)
    SELECT location_id, display_name, location_type, localtimestamp FROM place
    ON CONFLICT (location_id) DO NOTHING
)
INSERT INTO public.terminals (gate_id, location_id, location_name, gate_role, coordinates,
                              company_id, creator_phone, popularity, location_type,
                              confirm_count, unique_drivers)
SELECT place.location_id || '_' || gate.role, place.location_id, place.display_name, gate.role,
       gate.point, 'brenmoor', '31611100005', 5, split_part(place.location_type, ':', 1), 3, 2
FROM place
CROSS JOIN LATERAL (VALUES ('entry', place.entry_point), ('exit', place.exit_point))
    AS gate (role, point)
ON CONFLICT (gate_id) DO NOTHING;

INSERT INTO public.location_firms (firm_id, location_id, firm_name, created_by_phone,
                                   company_id, popularity, updated_at)
VALUES ('waalhaven-container-depot_north-sea-reefer-repair', 'waalhaven-container-depot',
        'North Sea Reefer Repair', '31611100003', 'brenmoor', 3, localtimestamp),
       ('waalhaven-container-depot_rijnmond-chassis-service', 'waalhaven-container-depot',
        'Rijnmond Chassis Service', '31611100003', 'brenmoor', 2, localtimestamp),
       ('maasvlakte-empty-depot_maasvlakte-washing', 'maasvlakte-empty-depot',
        'Maasvlakte Washing', '31611100003', 'brenmoor', 1, localtimestamp)
ON CONFLICT (firm_id) DO NOTHING;

INSERT INTO public.vehicles (company_id, vehicle_type, primary_plate, primary_internal,
                             updated_at)
SELECT v.company_id, v.vehicle_type, v.primary_plate, v.primary_internal, localtimestamp
FROM (VALUES ('brenmoor', 'truck', '12-BRN-4', 'T101'),
             ('brenmoor', 'truck', '34-BRN-7', 'T102'),
             ('brenmoor', 'chassis', 'OZ-71-BN', 'C201'),
             ('brenmoor', 'chassis', 'OZ-72-BN', 'C202'),
             ('velmar', 'truck', '56-VLM-2', 'V11'))
    AS v (company_id, vehicle_type, primary_plate, primary_internal)
WHERE NOT EXISTS (SELECT FROM public.vehicles existing
                  WHERE existing.primary_plate = v.primary_plate);

INSERT INTO public.planned_stops (company_id, driver_phone, location_name, location_id,
                                  location_type, sort_order, created_by, status)
SELECT 'brenmoor', '31611100006', s.location_name, s.location_id, s.location_type, s.sort_order,
       '31611100003', 'pending'
FROM (VALUES ('Delta Terminal Maasvlakte', 'delta-terminal-maasvlakte', 'terminal', 0),
             ('Maasvlakte Customs Scan', 'maasvlakte-customs-scan', 'other', 1),
             ('Waalhaven Container Depot', 'waalhaven-container-depot', 'warehouse', 2))
    AS s (location_name, location_id, location_type, sort_order)
WHERE NOT EXISTS (SELECT FROM public.planned_stops existing
                  WHERE existing.driver_phone = '31611100006'
                    AND existing.location_id = s.location_id);

INSERT INTO public.live_status (driver_phone, company_id, driver_name, trip_state, last_action,
                                truck_plate, truck_internal, chassis_plate, chassis_internal,
                                coordinates, address_gps, updated_at)
VALUES ('31611100007', 'brenmoor', 'Brenmoor Driver Two', 'idle',
        'gateOut|Waalhaven Container Depot', '34-BRN-7', 'T102', 'OZ-72-BN', 'C202',
        '51.88690, 4.41500', 'Waalhaven Zuidzijde, Rotterdam', localtimestamp)
ON CONFLICT (company_id, driver_phone) DO NOTHING;

INSERT INTO public.terminal_instructions (location_id, author_phone, text, source_lang, upvotes,
                                          phase)
SELECT 'delta-terminal-maasvlakte', '31611100006',
       'Keep the booking reference ready at the entry kiosk; empties go to lane 4.', 'en', 2,
       'gate'
WHERE NOT EXISTS (SELECT FROM public.terminal_instructions
                  WHERE location_id = 'delta-terminal-maasvlakte');

-- The platform's super-administrator also holds each of the firm's own roles, which the hub's
-- role pick offers, so that every role's home can be entered from the hub. An account whose
-- roles someone has changed since is left as it is.
UPDATE public.users
   SET role = 'superadmin,group_admin,planner,mechanic,location_staff,driver'
 WHERE phone = '31611100001' AND company_id = 'brenmoor' AND role = 'superadmin';
